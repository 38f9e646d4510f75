# cmake -DSITE=build-web/site -DTEMPLATE=web/sw.js -P web/StampWorker.cmake
# Writes SITE/sw.js from TEMPLATE with @MINIMART_SITE_VERSION@ set to the
# first 16 hex digits of a digest over the site's other files.
set(files index.html manifest.webmanifest minimart.js minimart.wasm minimart.data icon-192.png
          icon-512.png favicon.ico)
set(digests "")
foreach(f IN LISTS files)
  file(SHA256 ${SITE}/${f} d)
  string(APPEND digests "${f}:${d}\n")
endforeach()
string(SHA256 all "${digests}")
string(SUBSTRING ${all} 0 16 MINIMART_SITE_VERSION)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
