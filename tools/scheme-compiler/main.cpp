// owb-scheme-compiler SOURCE OUTPUT.owz   compiles a scheme source into a scheme file
// owb-scheme-compiler --describe SOURCE   prints the compiled rules as the editor shows them
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "scheme_source.h"
#include "schemes/scheme_file.h"

// Reads a scheme source file whole and compiles it with CompileSchemeSource, then either prints
// the compiled rules (with --describe) or saves the scheme to the output path. Exactly two
// arguments are required in both forms, so --describe takes the source as its second argument. The
// exit status is 2 for wrong usage; it is 1 for an unreadable source, a compile error (printed as
// source:line: message) or a failed save; otherwise it is 0.
int main(int argc, char** argv) {
  const bool describe = argc == 3 && std::string(argv[1]) == "--describe";
  if (argc != 3) {
    std::cerr << "usage: owb-scheme-compiler SOURCE OUTPUT.owz\n"
                 "       owb-scheme-compiler --describe SOURCE\n";
    return 2;
  }
  const std::string source = describe ? argv[2] : argv[1];
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::cerr << source << ": cannot be read\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  owb::SchemeSourceResult result = owb::CompileSchemeSource(text.str());
  if (!result.ok) {
    std::cerr << source << ":" << result.line << ": " << result.error << "\n";
    return 1;
  }
  if (describe) {
    std::cout << owb::DescribeSchemeRules(result.scheme);
    return 0;
  }
  int saved = owb::SaveScheme(result.scheme, argv[2]);
  if (saved != 0) {
    std::cerr << argv[2] << ": cannot be written (" << saved << ")\n";
    return 1;
  }
  return 0;
}
