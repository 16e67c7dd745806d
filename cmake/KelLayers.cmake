# The layers, bottom up: a layer's code includes its own layer and the layers below, never one
# above. The serializer belongs to the core layer; everything of src/ outside the first folders
# is the application. Shared by the configuration and the include check of the build.
set(KEL_LAYERS platform base core app)

# The rank in KEL_LAYERS of a path under src/ ("base/log/X.h", or "base/log/" for a folder).
function(kel_layer_of path out)
  string(REGEX MATCH "^[^/]+" top "${path}")
  if(top STREQUAL "serializer")
    set(top core)
  endif()
  list(FIND KEL_LAYERS "${top}" rank)
  if(rank LESS 0 OR NOT path MATCHES "/")
    list(LENGTH KEL_LAYERS n)
    math(EXPR rank "${n} - 1")
  endif()
  set(${out} ${rank} PARENT_SCOPE)
endfunction()
