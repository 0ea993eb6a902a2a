# What the Windows build alone needs for its tests (included by tests/CMakeLists.txt, from
# TESTS of the Windows entry in cmake/Systems.cmake): boxtext.exe, with which the end-to-end run
# under wine reads the game's message box (tests/e2e/wine.sh).
add_executable(boxtext ${CMAKE_CURRENT_LIST_DIR}/boxtext.cpp)
target_link_options(boxtext PRIVATE -municode)
target_link_libraries(boxtext PRIVATE snezhki_services)
