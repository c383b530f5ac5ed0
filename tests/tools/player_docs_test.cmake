# cmake/PlayerDocs.cmake's documents, made from small sources: cmake -DSOURCE=<repo>
# -DWORK=<dir> -P player_docs_test.cmake. Each failure is one message naming the case.
cmake_minimum_required(VERSION 3.25)
include(${SOURCE}/cmake/PlayerDocs.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(failures 0)
function(expect what got want)
  if(NOT got STREQUAL want)
    message(SEND_ERROR "${what}:\n  got  [${got}]\n  want [${want}]")
  endif()
endfunction()

# The day of the week across the year's turn, a leap day and a century.
foreach(case "2026-12-24|Thu, 24 Dec 2026" "2027-01-04|Mon, 04 Jan 2027"
             "2024-02-29|Thu, 29 Feb 2024" "2000-01-01|Sat, 01 Jan 2000"
             "2100-03-01|Mon, 01 Mar 2100")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 iso)
  list(GET case 1 want)
  busway_rfc2822_day(${iso} got)
  expect("the date ${iso}" "${got}" "${want} 00:00:00 +0000")
endforeach()

# The README: the introduction and the Playing section, wherever it stands.
foreach(where middle last)
  set(tail "")
  if(where STREQUAL "middle")
    set(tail "\n## The code\n\nsrc/ and tools/test.sh\n")
  endif()
  file(WRITE ${WORK}/README-${where}.md
       "# Game\n\nA game.\n\n## Set-up\n\n    tools/test.sh\n\n## Playing\n\nPress **Play**.\n\n"
       "| Key | What |\n|---|---|\n| Esc | pause |\n${tail}")
  busway_player_readme(${WORK}/README-${where}.md ${WORK}/out-${where}.md)
  file(READ ${WORK}/out-${where}.md got)
  expect("the README with Playing in the ${where}" "${got}"
         "# Game\n\nA game.\n\n## Playing\n\nPress **Play**.\n\n| Key | What |\n|---|---|\n| Esc | pause |\n")
endforeach()

# The licence as Debian's copyright: paragraphs kept apart by " .", every line indented.
file(WRITE ${WORK}/LICENSE
     "MIT License\n\nCopyright (c) 2025-2026 The Makers\n\nFirst line of the grant\nand its second.\n\n\nTHE SOFTWARE IS PROVIDED \"AS IS\".\n")
set(BUSWAY_MAINTAINER "Makers <dev@example.org>")
busway_debian_copyright(${WORK}/LICENSE ${WORK}/copyright)
file(READ ${WORK}/copyright got)
expect("the copyright file" "${got}"
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\nUpstream-Name: Busway\nUpstream-Contact: Makers <dev@example.org>\n\nFiles: *\nCopyright: 2025-2026 The Makers\nLicense: MIT\n\nLicense: MIT\n First line of the grant\n and its second.\n .\n THE SOFTWARE IS PROVIDED \"AS IS\".\n")
