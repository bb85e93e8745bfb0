# The registration and round windows driven together: the start, the round window, games
# and round ends.
zuvi_gui_test(tst_tournamentstart roundwindow/tst_tournamentstart.cpp)
zuvi_gui_test(tst_tournamentwindow roundwindow/tst_tournamentwindow.cpp)
zuvi_gui_test(tst_tournamentgames roundwindow/tst_tournamentgames.cpp)
zuvi_gui_test(tst_correction roundwindow/tst_correction.cpp)
zuvi_gui_test(tst_entrychanges roundwindow/tst_entrychanges.cpp)
zuvi_gui_test(tst_roundresults roundwindow/tst_roundresults.cpp)
zuvi_gui_test(tst_reportsdesk roundwindow/tst_reportsdesk.cpp)
zuvi_gui_test(tst_opengamesmodel roundwindow/tst_opengamesmodel.cpp)
zuvi_gui_test(tst_tablesandmarks roundwindow/tst_tablesandmarks.cpp)
# The scoring options through the windows: player 2's result with its points, the bye's
# panel and its Full Win, and "New tournament…".
zuvi_gui_test(tst_scoringwindows roundwindow/tst_scoringwindows.cpp)
# A tournament with every option of competitive play set, run to its end through the windows.
zuvi_gui_test(tst_competitiveplay roundwindow/tst_competitiveplay.cpp)
