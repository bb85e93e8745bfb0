zuvi_gui_test(tst_backup data/tst_backup.cpp)
zuvi_gui_test(tst_keptapart data/tst_keptapart.cpp)
