# Tests of the screen model and console operations (console_tests).
