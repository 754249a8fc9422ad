# tavo_optional_part(SWITCH PACKAGE DESCRIPTION RESULT)
# Decides whether a part that needs PACKAGE is built, from the cache value SWITCH:
#   AUTO  built when find_package(PACKAGE) finds it, otherwise left out with a note;
#   ON    built, and a missing PACKAGE stops the configure with what to install;
#   OFF   left out without looking for it.
# Sets RESULT in the caller's scope to TRUE or FALSE.
function(tavo_optional_part switch package description result)
  set(value ${${switch}})
  if(value STREQUAL "AUTO")
    find_package(${package} QUIET)
    if(${package}_FOUND)
      set(${result} TRUE PARENT_SCOPE)
    else()
      message(STATUS "${description} not found: ${switch}=AUTO leaves that part out")
      set(${result} FALSE PARENT_SCOPE)
    endif()
  elseif(value)
    find_package(${package} QUIET)
    if(NOT ${package}_FOUND)
      message(FATAL_ERROR "${switch}=${value} needs ${description}, which was not found; "
                          "install it (scripts/setup.sh test does) or configure with "
                          "-D${switch}=AUTO or OFF")
    endif()
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()
