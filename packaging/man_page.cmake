# Writes the manual page of the program from its own --help and --version, so that the page
# always lists the options the program has.
#
#   cmake -DPROGRAM=<orlenta-workbench> -DOUTPUT=<orlenta-workbench.1> -P man_page.cmake
#
# Option lines of the help ("/O <filename> - Open ...", "--help - Show ...", and a description
# continued on the next line) become tagged paragraphs; the other lines of the help introduce
# them.

foreach(var PROGRAM OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "man_page.cmake: ${var} is not set")
  endif()
endforeach()

execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "man_page.cmake: ${PROGRAM} --help failed (${rc})")
endif()
execute_process(COMMAND "${PROGRAM}" --version OUTPUT_VARIABLE version RESULT_VARIABLE rc
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "man_page.cmake: ${PROGRAM} --version failed (${rc})")
endif()

# Text as roff: backslashes and hyphens escaped, a leading dot or quote made harmless.
function(roff_text out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  if(text MATCHES "^[.']")
    set(text "\\&${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(intro "")
set(options "")
set(rest "${help}")
while(NOT rest STREQUAL "")
  string(FIND "${rest}" "\n" end)
  if(end EQUAL -1)
    set(line "${rest}")
    set(rest "")
  else()
    string(SUBSTRING "${rest}" 0 ${end} line)
    math(EXPR next "${end} + 1")
    string(SUBSTRING "${rest}" ${next} -1 rest)
  endif()
  string(REPLACE "\t" " " line "${line}")

  if(line MATCHES "^(/|--)")
    # The option and its value words, then " - " and the description (which may be missing
    # when the option words fill the line).
    string(FIND "${line}" " - " dash)
    if(dash EQUAL -1)
      set(words "${line}")
      set(text "")
    else()
      string(SUBSTRING "${line}" 0 ${dash} words)
      math(EXPR from "${dash} + 3")
      string(SUBSTRING "${line}" ${from} -1 text)
    endif()
    string(STRIP "${words}" words)
    string(STRIP "${text}" text)
    roff_text(words "${words}")
    roff_text(text "${text}")
    string(APPEND options ".TP\n.B ${words}\n")
    if(NOT text STREQUAL "")
      string(APPEND options "${text}\n")
    endif()
  elseif(line MATCHES "^[ ]+- ")
    string(REGEX REPLACE "^[ ]+- " "" text "${line}")
    roff_text(text "${text}")
    string(APPEND options "${text}\n")
  elseif(line STREQUAL "")
    if(options STREQUAL "")
      string(APPEND intro ".PP\n")
    endif()
  elseif(options STREQUAL "")
    roff_text(text "${line}")
    string(APPEND intro "${text}\n")
  endif()
endwhile()

string(REGEX REPLACE "^Orlenta Workbench " "" number "${version}")
roff_text(number "${number}")

file(WRITE "${OUTPUT}" ".TH ORLENTA\\-WORKBENCH 1 \"\" \"Orlenta Workbench ${number}\" \"User Commands\"
.SH NAME
orlenta\\-workbench \\- workbench for portable road\\-tube traffic counters
.SH SYNOPSIS
.B orlenta\\-workbench
.RI [ study.owb ]
.br
.B orlenta\\-workbench
.I /OPTION
.RI [ value ]
\\&...
.br
.B orlenta\\-workbench
.BR \\-\\-help \" | \" \\-\\-version
.SH DESCRIPTION
Orlenta Workbench talks to portable road\\-tube traffic counters over a serial port, turns
their hose hits into axles and classified vehicles with speeds and gaps, prints reports and
writes the export files that transportation agencies ask for.
.PP
Started without options, or with a study file, it opens its window. With batch options (those
beginning with a slash) it opens or downloads a study, applies the options, saves and exports
without a window, and exits with a code that tells what failed.
.SH OPTIONS
${intro}${options}.SH EXIT STATUS
0 success, 1 nothing to do, 10 open, 20 save, 50 export, 100 connect, 110 unit information or
disconnect, 120 ID, 130 download, 140 clear, 200 firmware too old.
.SH ENVIRONMENT
.TP
.B OWB_HOME
When set, every per\\-user file (registry store, log, documents, user schemes) lies below this
folder instead of the folders below.
.SH FILES
.TP
.I /usr/share/orlenta\\-workbench/
delivered classification schemes (default/), firmware images (firmware/) and a sample study
.TP
.I ~/.config/OrlentaWorkbench/registry.sqlite3
settings
.TP
.I ~/.local/share/Brenmoor/OrlentaWorkbench/owb.log
log
.TP
.I ~/.local/share/OrlentaWorkbench/schemes/
the user's own classification schemes
.TP
.I ~/Documents/OrlentaWorkbench Data/
studies and exports, unless the preferences name other folders
")
