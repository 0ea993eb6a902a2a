# Programs of the web build that run under node rather than in a page: the tests and the
# developer tools. They see the machine's own file system (NODERAWFS), so that scratch
# folders, test data and the frame tool's pictures are real files, and node's environment
# (harness/web/NodeEnvironment.js); main's return ends node with its status.
function(snezhki_node_program target)
  set(environment ${PROJECT_SOURCE_DIR}/harness/web/NodeEnvironment.js)
  target_link_options(${target} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
    -sALLOW_MEMORY_GROWTH=1 "SHELL:--pre-js ${environment}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${environment})
endfunction()
