# Warnings on for the project's own code.
add_compile_options(-Wall -Wextra -Wpedantic -Wno-unused-parameter)
