# Writes KaTeX (the UMD build of libjs-katex) as a JavaScript module whose
# default export is the katex object, so that the formula engine can load it
# as a module, compiled ahead of time by qmlcachegen.
#   cmake -DINPUT=katex.min.js -DOUTPUT=katex.mjs -P KatexModule.cmake
file(READ "${INPUT}" katex)
file(WRITE "${OUTPUT}" "var module = { exports: {} }; var exports = module.exports;\n")
file(APPEND "${OUTPUT}" "${katex}")
file(APPEND "${OUTPUT}" "\nexport default module.exports;\n")
