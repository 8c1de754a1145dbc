/*
 * Keeps the batch options' help message as one CR LF text and prints it for a terminal.
 * CommandLineHelpText returns the stored message. PrintHelp removes its carriage returns, writes
 * it to the given stream and, when asked, adds the dashed program options, whose lines already end
 * in a bare line feed.
 */
#include "cli/help_text.h"

namespace owb {

// Builds the whole message from adjacent string literals, which the compiler joins into one. Each
// call returns the same text, with every line ending in "\r\n".
std::string CommandLineHelpText() {
  // The /L value is a sum of lane bits, as the text says: lanes 1 and 3 are 1 + 4 = 5, and all
  // four lanes with the total are 1 + 2 + 4 + 8 + 16 = 31.
  return "Command-line parameter usage:\r\n"
         "\r\n"
         "Any strings may be enclosed in double quotes if they include spaces, this include "
         "filenames\r\n"
         "\r\n"
      "/O <filename>\t - Open file <filename>.\r\n"
      "/C [com port]   - Connect to unit on [com port], [com port] can be a value from 1 to 256.  If [com port] is not specified, all ports will be scanned.\r\n"
      "/D              - Download data\r\n"
      "/S <filename>   - Save raw data as .owb file.\r\n"
      "/CLEAR          - Clear unit data.\r\n"
      "/ID <new ID>    - Set unit ID to <new ID>.\r\n"
      "/E <selection>  - Export data where <selection> is one of: volume,volume-axles,speed,class,all-in-one,vehicle-list,hit-list\r\n"
      "/P <selection>  - Print report where <selection> is one of: volume,class,speed\r\n"
      "/L <lane>       - Lane to exports (for exports with multiple lanes in the same file you can spcify multiple lanes.)  <lane> is: 1,2,4,8,16 (Those indicate lane 1 thru lane 4 respectively and 16 is a \"total\" column.  Add together for multiple lanes)\r\n"
      "/I <interval>   - Interval to use in reports or exports where <interval> is: 1,2,3,4,5,10,15,30, or 60.\r\n"
      "/ET <type>      - Export Type, where <type> is: CSV, PDF, PRN, TMG, Geocounts, WSDOT, NYSDOT, PRN-HDOT, PRN-ConnDOT, PRN-FDOT, PRN-INDOT, PRN-ODOT or PRN-MnDOT.  The agency types use the station fields of the last export chosen in the window.\r\n"
      "/ETS <format>   - Export TimeStamp format, where <format> is: seconds,days,readable\r\n"
      "/EF <filename>  - Export to File <filename>\r\n"
      "/MEASURE <m>    - Set measure to <m> where <m> is: English or Metric\r\n"
      "/LOCATION <l>   - Set location to <l> where <l> is a string.\r\n"
      "/COMMENTS <c>   - Set comments to <c> where <c> is a string.\r\n"
      "/LAYOUT <l>     - Set road/hose layout, where <l> is: short-long,single,dual,dual-multi,median-dual,median-short-long,short-long-3,short-long-4\r\n"
      "/L1NAME <n>     - Set the name/direction for lane 1, example: Northbound\r\n"
      "/L2NAME <n>     - Set the name/direction for lane 2, example: Southbound\r\n"
      "/L3NAME <n>     - Set the name/direction for lane 3, example: Northbound\r\n"
      "/L4NAME <n>     - Set the name/direction for lane 4, example: Northbound\r\n"
      "/SPACING <s>    - Set hose spacing, where <s> is in inches or centimeters depending on measure (english/metric).\r\n"
      "/CHANNELS <c>   - Set channel order, where <c> is a string of channel names in order (Just A and B for 2-channel, or A,B,C,D for 4-channel).  Examples: \"BA\" or \"ABDC\".\r\n"
      "/AXLES <a>      - Set axles per vehicle.  A decimal can be used if desired, valid examples: 2, 2.75\r\n"
      "/SPEED <s>      - Set posted speed, this is either in KPH or MPH depending on measure (english/metric).\r\n"
      "/DWELL <d>      - Set dwell to procss data with, in milliseconds.  This can also be set to \"auto\" to calculate a dwell based off of the poasted speed.\r\n"
      "/SCHEME <name>  - Set the classification scheme to use.  Valid examples: \"FHWA\", \"AustRoads\".\r\n"
      "/FIRMWARE <f>   - Update the unit's firmware from the Intel HEX file <f> (with /C).  The unit's data is lost.\r\n";
}

// The options for people at a terminal; the batch options above are the ones scripts use.
void PrintHelp(std::FILE* out, bool withProgramOptions) {
  // Copies the message one character at a time and drops every carriage return. Each "\r\n"
  // becomes a single "\n", so a terminal shows no stray CR.
  std::string lines;
  for (char c : CommandLineHelpText()) {
    if (c != '\r') lines.push_back(c);
  }
  // fputs adds no line end of its own, and the message already ends with "\n", so the next block
  // starts on a fresh line.
  std::fputs(lines.c_str(), out);
  // With withProgramOptions false, the output stops after the batch message.
  if (!withProgramOptions) return;
  // The leading "\n" leaves a blank line between the two blocks. These lines are written with "\n"
  // directly, so they need no stripping. An option whose operands fill the first column puts its
  // description on the next, indented line.
  std::fputs(
      "\n"
      "--help          - Show this text.\n"
      "--version       - Show the program version.\n"
      "--quiet         - With batch options: no line for each step that succeeded.\n"
      "--dump-json <study file> [--explain]\n"
      "                         - Decode and process a study and write it as JSON; with\n"
      "                           --explain each vehicle tells which rule classified it.\n"
      "--summary <study file>   - Decode and process a study and summarise it.\n"
      "--export <request file>  - Run the export a JSON request describes; print each file written.\n"
      "--reports-pdf <study file> <pdf file>\n"
      "                         - Print every report of a study (volume, classes, speeds, gaps,\n"
      "                           weekly volumes; every lane and the total) into a PDF file.\n"
      "--validate-tmg <file>    - Check a TMG file; print each finding with its line number.\n"
      "--accuracy <truth file> <study file> [--json] [--scheme <name>] [--cases <n>]\n"
      "                         - Process a generated study and compare it with its truth.\n",
      out);
}

}  // namespace owb
