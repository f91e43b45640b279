# Tests of the terminal backend (backend_tests).
