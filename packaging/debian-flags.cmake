# The Debian package is built with the flags Debian's own package builds use: those dpkg-buildflags
# gives with every hardening feature on (bind-now too, which Debian leaves to each package), handed
# to CMake as debhelper hands them, CPPFLAGS after CXXFLAGS since CMake reads no CPPFLAGS. The
# user's DEB_BUILD_MAINT_OPTIONS, DEB_CXXFLAGS_APPEND and the like still have their say, as in any
# Debian build. Run in the source tree, so that the debug paths are mapped from it.
find_program(RIDIZUDI_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT RIDIZUDI_DPKG_BUILDFLAGS)
  message(FATAL_ERROR "RIDIZUDI_DEBIAN builds with Debian's build flags: dpkg-buildflags "
    "(package dpkg-dev) is not installed")
endif()

# As its maintainer would in debian/rules, the package asks for -O3 after Debian's -O2, as the
# Release build has it: at -O2 the line scanner positions some 30% slower (make bench). Not where
# the builder asks for no optimisation (DEB_BUILD_OPTIONS=noopt).
set(optimise DEB_CFLAGS_MAINT_APPEND=-O3 DEB_CXXFLAGS_MAINT_APPEND=-O3)
if("$ENV{DEB_BUILD_OPTIONS}" MATCHES "(^| )noopt( |$)")
  set(optimise "")
endif()

function(ridizudi_dpkg_buildflags name out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env
      "DEB_BUILD_MAINT_OPTIONS=hardening=+all $ENV{DEB_BUILD_MAINT_OPTIONS}" ${optimise}
      ${RIDIZUDI_DPKG_BUILDFLAGS} --get ${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()

ridizudi_dpkg_buildflags(CPPFLAGS debian_cppflags)
ridizudi_dpkg_buildflags(CFLAGS debian_cflags)
ridizudi_dpkg_buildflags(CXXFLAGS debian_cxxflags)
ridizudi_dpkg_buildflags(LDFLAGS debian_ldflags)
string(STRIP "${CMAKE_C_FLAGS} ${debian_cflags} ${debian_cppflags}" CMAKE_C_FLAGS)
string(STRIP "${CMAKE_CXX_FLAGS} ${debian_cxxflags} ${debian_cppflags}" CMAKE_CXX_FLAGS)
string(STRIP "${CMAKE_EXE_LINKER_FLAGS} ${debian_ldflags}" CMAKE_EXE_LINKER_FLAGS)
message(STATUS "Debian build flags: ${CMAKE_CXX_FLAGS} (link: ${CMAKE_EXE_LINKER_FLAGS})")
