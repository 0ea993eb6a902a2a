# Programs of the web build that run under node rather than in a page: the tests and the
# developer tools. They see the machine's own file system (NODERAWFS), so that scratch
# folders, test data and the frame tool's pictures are real files, and node's environment
# (harness/web/NodeEnvironment.js); main's return ends node with its status.
#
# Their code is compiled as the page's is; only binaryen's work on the linked module is
# lighter (-O1): its -O3, which the page's program gets, takes some 20 s for each of the ten
# programs, half the web build, and changes no result. The page itself is what the browser
# test plays (tests/e2e/web.sh).
function(snezhki_node_program target)
  set(environment ${PROJECT_SOURCE_DIR}/harness/web/NodeEnvironment.js)
  target_link_options(${target} PRIVATE -O1 -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
    -sALLOW_MEMORY_GROWTH=1 "SHELL:--pre-js ${environment}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${environment})
endfunction()
