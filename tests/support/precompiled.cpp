// Compiles the test programs' precompiled header (the test framework, {fmt} and the standard
// headers most tests use); every test program reuses it. Nothing else belongs here.
