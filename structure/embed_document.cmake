# Writes OUTPUT, a C++ source that holds the document DOC whole as FindingsDocument,
# so that the program explains its findings with the very text of docs/findings.md.
#   cmake -DDOC=docs/findings.md -DOUTPUT=findings_document.cpp -P embed_document.cmake
file(READ "${DOC}" text)
set(delimiter "findings")
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${DOC} holds )${delimiter}\", which would end its raw string literal")
endif()
file(WRITE "${OUTPUT}"
  "// Written at build time from docs/findings.md by structure/embed_document.cmake.\n"
  "#include \"structure/finding_explanations.h\"\n\n"
  "namespace marlith::structure {\n\n"
  "const std::string_view FindingsDocument = R\"${delimiter}(${text})${delimiter}\";\n\n"
  "} // namespace marlith::structure\n")
