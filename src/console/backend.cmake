# verdant_terminal: the Linux terminal backend. Defined here once it exists.
add_library(verdant_terminal INTERFACE)
