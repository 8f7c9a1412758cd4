# CMake generated Testfile for 
# Source directory: /work/main
# Build directory: /work/main/build/main
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("engine")
subdirs("sdk")
subdirs("src")
subdirs("tools")
subdirs("assets")
subdirs("tests")
subdirs("bench")
