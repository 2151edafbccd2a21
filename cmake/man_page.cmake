# Writes the xfert2 man page with help2man from xfert2 --help and --version, and adds
# each subcommand's --help as a section of its own, kept as printed.
#   cmake -DXFERT2=<xfert2> -DHELP2MAN=<help2man> -DOUTPUT=<page> -P man_page.cmake
# The help shows the path xfert2 was run by and, as --keywords' default, the keyword
# file beside it in the build tree: the page names the installed ones.
get_filename_component(build_dir ${XFERT2} DIRECTORY)
set(sections "")
foreach(command "transfer" "count" "keywords build" "keywords list" "dump")
  separate_arguments(args UNIX_COMMAND "${command}")
  execute_process(COMMAND ${XFERT2} ${args} --help
    OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "xfert2 ${command} --help failed (${status})")
  endif()
  string(REPLACE "${build_dir}/t2.kw" "PREFIX/share/qvrxfrt2/t2.kw" help "${help}")
  string(REPLACE "${XFERT2}" "xfert2" help "${help}")
  # roff: a backslash is written doubled, and a line that starts with '.' or '\''
  # would be a request, so it starts with the zero-width \& instead.
  string(REPLACE "\\" "\\\\" help "${help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
  string(TOUPPER "xfert2 ${command}" title)
  string(APPEND sections "[${title}]\n.nf\n${help}\n.fi\n\n")
endforeach()
file(WRITE ${OUTPUT}.h2m "${sections}")
execute_process(COMMAND ${HELP2MAN} --no-info
  "--name=transfer corporate tax-return clients into a client database"
  --include=${OUTPUT}.h2m --output=${OUTPUT} ${XFERT2}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed (${status})")
endif()
