# Writes the placeholders for the Node-API functions the LiveKit binding
# names (see livekit_library.cpp): one C function per undefined napi_ symbol
# of the shared object, each answering napi_generic_failure.
#
#   cmake -DLIBRARY=<shared object> -DNM=<nm> -DOUTPUT=<file> -P napi_placeholders.cmake
execute_process(COMMAND ${NM} -D --undefined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm could not read ${LIBRARY}")
endif()
string(REGEX MATCHALL "napi_[A-Za-z0-9_]+" names "${symbols}")
list(REMOVE_DUPLICATES names)
set(text "// Made by napi_placeholders.cmake from ${LIBRARY}.\n")
foreach(name IN LISTS names)
  string(APPEND text "extern \"C\" int ${name}() { return kNapiGenericFailure; }\n")
endforeach()
file(WRITE ${OUTPUT}.new "${text}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
