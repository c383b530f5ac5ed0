# The documents installed beside the game (cmake/Install.cmake): what a player reads, and
# what Debian asks of a package (a machine-readable copyright file and a changelog). Made at
# configure time from the sources they come from, so they never drift from them.

# The player's README: the root README's title and introduction, and its "## Playing"
# section, which must stand on its own (no links into the source tree).
function(busway_player_readme src out)
  file(READ ${src} text)
  string(FIND "${text}" "\n## " intro_end)
  string(FIND "${text}" "\n## Playing\n" at)
  if(intro_end LESS 0 OR at LESS 0)
    message(FATAL_ERROR "${src}: no \"## Playing\" section after the introduction; the "
                        "installed README is made of them")
  endif()
  string(SUBSTRING "${text}" 0 ${intro_end} intro)
  string(STRIP "${intro}" intro)
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${text}" ${at} -1 playing)
  string(FIND "${playing}" "\n## " next)
  if(next GREATER 0)
    string(SUBSTRING "${playing}" 0 ${next} playing)
  endif()
  if(playing MATCHES "\\]\\(([^)#][^)]*)\\)" AND NOT CMAKE_MATCH_1 MATCHES "^https?:")
    message(FATAL_ERROR "${src}: the Playing section links to ${CMAKE_MATCH_1}, which is not "
                        "installed")
  endif()
  string(STRIP "${playing}" playing)
  file(WRITE ${out} "${intro}\n\n${playing}\n")
endfunction()

# Debian's machine-readable copyright file from the licence: its name from the first line
# ("MIT License"), the holder from the "Copyright (c) YEAR HOLDER" line, the text after it.
function(busway_debian_copyright src out)
  file(READ ${src} text)
  if(NOT text MATCHES "^([A-Za-z0-9.-]+) License\n")
    message(FATAL_ERROR "${src}: the first line names the licence (\"MIT License\")")
  endif()
  set(name ${CMAKE_MATCH_1})
  if(NOT text MATCHES "\nCopyright \\(c\\) ([0-9][0-9, -]*[0-9]) ([^\n]+)\n(.*)$")
    message(FATAL_ERROR "${src}: no \"Copyright (c) YEAR HOLDER\" line")
  endif()
  set(holder "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
  string(STRIP "${CMAKE_MATCH_3}" body)
  # A continuation line starts with a space; the empty ones between paragraphs are one " .".
  string(REGEX REPLACE "\n([ \t]*\n)+" "\n.\n" body "${body}")
  string(REPLACE "\n" "\n " body " ${body}")
  file(WRITE ${out}
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: Busway\n"
       "Upstream-Contact: ${BUSWAY_MAINTAINER}\n"
       "\n"
       "Files: *\n"
       "Copyright: ${holder}\n"
       "License: ${name}\n"
       "\n"
       "License: ${name}\n"
       "${body}\n")
endfunction()

# RFC 2822's date (Debian changelogs sign with it) of an ISO day, at midnight UTC.
function(busway_rfc2822_day iso var)
  if(NOT iso MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "the release date is YYYY-MM-DD, not \"${iso}\"")
  endif()
  set(dd ${CMAKE_MATCH_3})
  math(EXPR y "${CMAKE_MATCH_1}")
  math(EXPR m "${CMAKE_MATCH_2}")
  math(EXPR d "${CMAKE_MATCH_3}")
  # Zeller's congruence: 0 is Saturday.
  set(zy ${y})
  set(zm ${m})
  if(m LESS 3)
    math(EXPR zm "${m} + 12")
    math(EXPR zy "${y} - 1")
  endif()
  math(EXPR h "(${d} + (13 * (${zm} + 1)) / 5 + ${zy} % 100 + (${zy} % 100) / 4 + (${zy} / 100) / 4 + 5 * (${zy} / 100)) % 7")
  set(days Sat Sun Mon Tue Wed Thu Fri)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET days ${h} day)
  math(EXPR mi "${m} - 1")
  list(GET months ${mi} month)
  set(${var} "${day}, ${dd} ${month} ${y} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# The changelog of this version in Debian's format, gzipped without a name or time stamp so
# that the same sources make the same package.
function(busway_debian_changelog template out)
  find_program(BUSWAY_GZIP gzip REQUIRED)
  busway_rfc2822_day(${BUSWAY_RELEASE_DATE} BUSWAY_RELEASE_DAY)
  get_filename_component(dir ${out} DIRECTORY)
  configure_file(${template} ${dir}/changelog @ONLY)
  execute_process(COMMAND ${BUSWAY_GZIP} -9nc ${dir}/changelog OUTPUT_FILE ${out}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip of ${dir}/changelog failed: ${rc}")
  endif()
endfunction()
