zuvi_gui_test(tst_backup data/tst_backup.cpp)
zuvi_pure_test(tst_displayname data/tst_displayname.cpp)
zuvi_gui_test(tst_keptapart data/tst_keptapart.cpp)
