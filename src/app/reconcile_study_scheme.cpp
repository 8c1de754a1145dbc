#include "app/reconcile_study_scheme.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>

#include "schemes/scheme_file.h"

namespace owb {
namespace {

using Buttons = std::array<std::string, 3>;

// Beyond the three buttons: the preferred default scheme takes the place of one that cannot be
// determined.
constexpr int kUseDefault = 3;

// Identities of delivered schemes lie below this; user schemes have any other identity.
constexpr std::uint32_t kFirstUserSchemeId = 1000;

// Longest stored name kept for a file name, leaving room for "(n)" and the extension within the
// 255 characters a file name may have.
constexpr std::size_t kMaxNameForFile = 240;

constexpr std::string_view kWhatToDo = "What would you like to do?";
constexpr std::string_view kNoSchemeDetermined =
    "Since no scheme could be determined, please be sure to select a scheme for processing.";
constexpr std::string_view kFaultyRemoved = "The faulty scheme has been removed from your scheme list.";
constexpr std::string_view kOlderScheme =
    "The file you are loading appears to have used an older classification scheme, you have a newer version of the "
    "same scheme stored.";

std::string Paragraphs(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) {
    if (!text.empty()) text += "\r\n\r\n";
    text += part;
  }
  return text;
}

void Warn(UserPrompt& prompt, std::string_view title, const std::string& text) {
  prompt.Ask(title, text, PromptKind::Warning, PromptButtons::Ok, PromptAnswer::Ok);
}

int Ask(UserPrompt& prompt, std::string_view title, const std::string& text, const Buttons& buttons) {
  const int choice = prompt.Choose(title, text, buttons, kSchemeUseFiles);
  // Only a shown button counts; anything else keeps the file's scheme, which changes nothing.
  if (choice < 0 || choice >= static_cast<int>(buttons.size()) || buttons[static_cast<std::size_t>(choice)].empty()) {
    return kSchemeUseFiles;
  }
  return choice;
}

int MismatchPrompt(UserPrompt& prompt, std::string_view storedName, const std::string& listName) {
  const std::string first = "The file you are loading has a classification scheme (" + std::string(storedName) +
                            ") that matches a scheme (" + listName +
                            ") in your stored schemes list, however the contents of the schemes are different.";
  return Ask(prompt, "Scheme mismatch", Paragraphs({first, kWhatToDo}),
             {"Use file's scheme", "Use scheme from list", "Overwrite list"});
}

// Which of the four parts of the file's scheme changed after (newer) or before (older) the
// list's copy.
struct ChangeComparison {
  bool newer = false;
  bool older = false;
};

ChangeComparison CompareChanges(const ClassificationScheme& file, const ClassificationScheme& list) {
  ChangeComparison c;
  for (auto time : {&ClassificationScheme::generalChanged, &ClassificationScheme::classesChanged,
                    &ClassificationScheme::unclassifiedChanged, &ClassificationScheme::rulesChanged}) {
    if (file.*time == list.*time) continue;
    (file.*time > list.*time ? c.newer : c.older) = true;
  }
  return c;
}

// The choice for a file scheme that has the identity of list entry `index`.
int ChoiceForListedScheme(const ClassificationScheme& file, bool fileBad, ClassificationSchemeList& schemes,
                          int index, std::string_view storedName, DeviceData& study, UserPrompt& prompt) {
  const ClassificationSchemeExtended& entry = *schemes.Entry(index);
  bool listBad = false;
  if (SchemeChecksum(entry.scheme) != entry.scheme.checksum) {
    // Out of the list with it; the file stays on disk under another extension.
    if (!entry.userFileName.empty()) {
      std::filesystem::path path = std::filesystem::path(schemes.userFolder()) / std::string(entry.userFileName.view());
      std::filesystem::path bad = path;
      bad.replace_extension(".bad");
      std::error_code ec;
      std::filesystem::rename(path, bad, ec);
    }
    study.schemeListIndex = -1;
    listBad = true;
  }
  if (fileBad && listBad) {
    Warn(prompt, "Scheme checksum failures!",
         Paragraphs({"Both the scheme in the file you are loading and the same scheme in your scheme list seem to be "
                     "corrupt!",
                     kFaultyRemoved, kNoSchemeDetermined}));
    return kUseDefault;
  }
  if (fileBad) {
    Warn(prompt, "Scheme checksum failure!",
         "The scheme in the file you are loading appears to be corrupt, the same scheme from your scheme list will "
         "be used instead.");
    return kSchemeUseList;
  }
  if (listBad) {
    return Ask(prompt, "Scheme checksum failure!",
               Paragraphs({"The scheme in the file you are loading is also in your scheme list, however the copy in "
                           "your scheme list appears to be corrupt.",
                           kFaultyRemoved}),
               {"Use file's scheme", "", "Update scheme list"});
  }
  const ChangeComparison changes = CompareChanges(file, entry.scheme);
  if (changes.newer && changes.older) return MismatchPrompt(prompt, storedName, schemes.PlainName(index));
  if (changes.newer) {
    return Ask(prompt, "Newer scheme used",
               Paragraphs({"The file you are loading uses a newer version of a classification scheme that you have "
                           "stored.",
                           kWhatToDo}),
               {"Use file's scheme", "Use scheme from list", "Update scheme list"});
  }
  if (changes.older) {
    return Ask(prompt, "Older scheme used", Paragraphs({kOlderScheme, kWhatToDo}),
               {"Use file's scheme", "Use scheme from list", "Copy old over list"});
  }
  if (file.checksum != entry.scheme.checksum) return MismatchPrompt(prompt, storedName, schemes.PlainName(index));
  return -1;  // the same scheme: nothing to ask, nothing to do
}

// A file name in the user folder for a scheme known by storedName, taken by no file yet.
std::string NewSchemeFileName(const std::string& folder, std::string_view storedName) {
  std::string base = SafeSchemeFileName(storedName.substr(0, kMaxNameForFile));
  if (base.empty()) base = "unknown";
  std::string name = base;
  std::error_code ec;
  for (int n = 1; std::filesystem::exists(std::filesystem::path(folder) / (name + kSchemeFileExtension), ec); ++n) {
    name = base + "(" + std::to_string(n) + ")";
  }
  return name + kSchemeFileExtension;
}

// Stores the file's scheme in the user folder and returns the list entry that holds it
// afterwards, or -1 when it could not be stored.
int StoreFileScheme(ClassificationSchemeList& schemes, const ClassificationScheme& file, std::string_view storedName,
                    int index) {
  ClassificationScheme copy = file;
  copy.protectedId = 0;
  std::string fileName;
  const ClassificationSchemeExtended* entry = schemes.Entry(index);
  if (entry == nullptr) {
    fileName = NewSchemeFileName(schemes.userFolder(), storedName);
  } else if (!entry->userFileName.empty()) {
    fileName = std::string(entry->userFileName.view());
  } else {
    // A delivered scheme is changed the way the scheme editor changes one: the user's copy
    // under the delivered file name, with an identity of its own (a delivered identity is not
    // usable in the user folder) and the delivered one as the identity it was copied from.
    fileName = std::string(entry->defaultFileName.view());
    copy.copiedFromId = copy.schemeId;
    RandomSource random = DefaultRandomSource();
    do {
      copy.schemeId = NewSchemeId(random);
    } while (schemes.IndexOfId(copy.schemeId) >= 0);
  }
  if (schemes.SaveSchemeAs(copy, fileName) != kSchemeWriteOk) return -1;
  return schemes.IndexOfId(copy.schemeId);
}

// The preferred default scheme: by identity, else by name, else the first usable entry.
int DefaultSchemeIndex(const ClassificationSchemeList& schemes, const PreferencesData& preferences) {
  int index = schemes.IndexOfId(preferences.defaultSchemeId);
  if (index < 0) index = schemes.IndexOfName(preferences.defaultSchemeName);
  for (int i = 0; index < 0 && i < schemes.count(); ++i) {
    if (schemes.Entry(i)->kind == kSchemeUsable) index = i;
  }
  return index;
}

}  // namespace

int ReconcileStudyScheme(DeviceData& study, ClassificationSchemeList& schemes, const PreferencesData& preferences,
                         UserPrompt& prompt) {
  schemes.Reload();
  int listIndex = -1;
  int choice = kUseDefault;
  if (study.studyScheme) {
    const ClassificationScheme file = *study.studyScheme;
    const std::string storedName(study.storedSchemeName.view());
    listIndex = schemes.IndexOfId(file.schemeId);
    // A damaged scheme is never used: it goes before anything is asked.
    const bool fileBad = SchemeChecksum(file) != file.checksum;
    if (fileBad) study.AttachScheme(nullptr, "");

    if (listIndex >= 0) {
      choice = ChoiceForListedScheme(file, fileBad, schemes, listIndex, storedName, study, prompt);
    } else if (fileBad) {
      Warn(prompt, "Scheme checksum failure!",
           Paragraphs({"The scheme in the file you are loading appears to be corrupt and it appears you don't have a "
                       "version of that scheme in your scheme list.",
                       kNoSchemeDetermined}));
      choice = kUseDefault;
    } else if (static_cast<std::uint32_t>(file.schemeId) >= kFirstUserSchemeId) {
      choice = Ask(prompt, "New scheme detected",
                   Paragraphs({"The file you are loading uses a classification scheme in it that you have never used.",
                               "Would you like to save this new scheme to your list of available schemes to choose "
                               "from?"}),
                   {"No, don't add it", "", "Yes, update list"});
    } else {
      // A delivered identity the list does not offer: the list may offer the scheme under its name.
      listIndex = schemes.IndexOfName(storedName);
      choice = listIndex < 0 ? kSchemeUseFiles
                             : Ask(prompt, "Older scheme used", Paragraphs({kOlderScheme, kWhatToDo}),
                                   {"Use file's scheme", "Use scheme from list", ""});
    }

    switch (choice) {
      case kSchemeUseFiles: listIndex = -1; break;
      case kSchemeUseList: break;
      case kSchemeStoreFile: listIndex = StoreFileScheme(schemes, file, storedName, listIndex); break;
      default: break;  // nothing asked (the same scheme), or the default scheme below
    }
  }
  if (choice == kUseDefault) listIndex = DefaultSchemeIndex(schemes, preferences);
  study.schemeListIndex = listIndex;
  if (const ClassificationSchemeExtended* entry = schemes.Entry(listIndex)) {
    study.AttachScheme(&entry->scheme, schemes.PlainName(listIndex));
  }
  return study.schemeListIndex;
}

}  // namespace owb
