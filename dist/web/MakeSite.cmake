# Assembles the web site (cmake -P, from Site.cmake's target "site"):
#   -DSITE=folder     the site, made anew
#   -DSOURCE=folder   dist/web: the page, its script, the service worker, the manifest, icons
#   -DPROGRAM=folder  where snezhki.js, snezhki.wasm and snezhki.data were built
#   -DLICENCES=list   package|file-or-folder, comma-separated: what goes to licenses/package
#
# The site's version is a hash of every file in it. The page and the service worker get it
# written in: the page asks for its script and the program with the version in the address,
# the service worker keeps them in a cache named after it, so a new version is a new set of
# addresses and a new cache, never a mix with the old one. The page also gets the sizes of
# what it downloads with a progress bar.
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE}/icons)
set(versioned page.js snezhki.js snezhki.wasm snezhki.data)
file(COPY ${SOURCE}/page.js ${SOURCE}/snezhki.webmanifest ${SOURCE}/notice.txt DESTINATION ${SITE})
# The licences, each file named to end in .txt: a static host that knows no type for a name
# like "copyright" or "README.ijg" has the browser download it instead of showing it.
string(REPLACE "," ";" licences "${LICENCES}")
foreach(entry IN LISTS licences)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 package)
  list(GET entry 1 path)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "${path} is missing: the site must carry it")
  endif()
  if(IS_DIRECTORY ${path})
    file(GLOB_RECURSE texts LIST_DIRECTORIES false RELATIVE ${path} ${path}/*)
    set(from ${path})
  else()
    get_filename_component(texts ${path} NAME)
    get_filename_component(from ${path} DIRECTORY)
  endif()
  foreach(text IN LISTS texts)
    set(named ${text})
    if(NOT named MATCHES "\\.[Tt][Xx][Tt]$")
      set(named ${named}.txt)
    endif()
    configure_file(${from}/${text} ${SITE}/licenses/${package}/${named} COPYONLY)
  endforeach()
endforeach()

# licenses/index.html: every file of the folder, by package, for a host that lists no folders.
file(GLOB packages RELATIVE ${SITE}/licenses LIST_DIRECTORIES true ${SITE}/licenses/*)
list(SORT packages)
set(listing "")
foreach(package IN LISTS packages)
  file(GLOB_RECURSE texts RELATIVE ${SITE}/licenses LIST_DIRECTORIES false ${SITE}/licenses/${package}/*)
  list(SORT texts)
  string(APPEND listing "<h2>${package}</h2>\n<ul>\n")
  foreach(text IN LISTS texts)
    string(APPEND listing "<li><a href=\"${text}\">${text}</a></li>\n")
  endforeach()
  string(APPEND listing "</ul>\n")
endforeach()
configure_file(${SOURCE}/licenses.html.in ${SITE}/licenses/index.html @ONLY)
file(COPY ${PROGRAM}/snezhki.js ${PROGRAM}/snezhki.wasm ${PROGRAM}/snezhki.data DESTINATION ${SITE})
file(GLOB icons RELATIVE ${SOURCE} ${SOURCE}/icons/*.png)
list(SORT icons)
foreach(icon IN LISTS icons)
  file(COPY ${SOURCE}/${icon} DESTINATION ${SITE}/icons)
endforeach()

# The version: the hashes of every file, and of the templates the rest is made from.
set(hashes "")
foreach(name IN LISTS versioned ITEMS snezhki.webmanifest ${icons})
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND hashes "${name} ${hash}\n")
endforeach()
foreach(template index.html.in sw.js.in)
  file(SHA256 ${SOURCE}/${template} hash)
  string(APPEND hashes "${template} ${hash}\n")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 SNEZHKI_SITE_VERSION)

# What the page downloads itself, with its size in bytes.
file(SIZE ${SITE}/snezhki.wasm wasm_bytes)
file(SIZE ${SITE}/snezhki.data data_bytes)
file(SIZE ${SITE}/snezhki.js script_bytes)
set(SNEZHKI_SITE_BYTES
    "{\"snezhki.wasm\": ${wasm_bytes}, \"snezhki.data\": ${data_bytes}, \"snezhki.js\": ${script_bytes}}")

# What the service worker keeps: the page under both its addresses, and every file it loads,
# by the address the page asks for it, with the icons a browser asks for as it shows the page
# (the 192 pixel ones of the manifest, for offering to add it). The 512 pixel ones come only
# when the game is added to a home screen, which needs the network anyway.
set(files "\"./\", \"index.html\", \"snezhki.webmanifest\"")
foreach(name IN LISTS versioned)
  string(APPEND files ", \"${name}?v=${SNEZHKI_SITE_VERSION}\"")
endforeach()
foreach(icon IN ITEMS icons/icon-16.png icons/icon-32.png icons/icon-180-on-sky.png icons/icon-192.png
                      icons/icon-192-on-sky.png)
  string(APPEND files ", \"${icon}\"")
endforeach()
set(SNEZHKI_SITE_FILES "[${files}]")

configure_file(${SOURCE}/index.html.in ${SITE}/index.html @ONLY)
configure_file(${SOURCE}/sw.js.in ${SITE}/sw.js @ONLY)
message(STATUS "site version ${SNEZHKI_SITE_VERSION}")
