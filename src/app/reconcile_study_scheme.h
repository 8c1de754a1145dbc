#pragma once
// When a study file is opened, the classification scheme it carries is compared with the
// scheme list: a damaged copy on either side, a scheme the user never stored, and a stored
// scheme that is older, newer or different are noticed; the user is asked what to do where
// there is a choice; and the study ends up with the file's scheme, the list's scheme, the
// file's scheme after storing it in the list, or the preferred default scheme.
//
// Runs after the study was loaded and before its memory is decoded, on the window's thread;
// the batch run never reconciles (it attaches the scheme its command line names).
//
// The questions come through UserPrompt::Choose with three buttons, left to right (an empty
// text hides a button); the window shows them in its scheme prompt. The texts, in the system
// code page with paragraphs separated by an empty line (CR LF twice), and the buttons:
//
//   "New scheme detected"       "No, don't add it" | - | "Yes, update list"
//   "Older scheme used"         "Use file's scheme" | "Use scheme from list" | -
//                               (a delivered scheme the list offers only under its name), or
//                               ... | "Copy old over list" (the same scheme, changed later)
//   "Newer scheme used"         "Use file's scheme" | "Use scheme from list" | "Update scheme list"
//   "Scheme mismatch"           "Use file's scheme" | "Use scheme from list" | "Overwrite list"
//   "Scheme checksum failure!"  "Use file's scheme" | - | "Update scheme list" (the list's copy
//                               is damaged)
//
// Damaged schemes are reported with a message box (UserPrompt::Ask, OK only) titled "Scheme
// checksum failure!" or "Scheme checksum failures!".

#include "platform/user_prompt.h"
#include "schemes/scheme_list.h"
#include "settings/preferences.h"
#include "study/device_data.h"

namespace owb {

// The answers of the scheme prompt, by button.
enum SchemePromptChoice : int {
  kSchemeUseFiles = 0,   // keep the file's scheme; the study is tied to no list entry
  kSchemeUseList = 1,    // use the list's scheme
  kSchemeStoreFile = 2,  // store the file's scheme in the list, then use the stored scheme
};

// Reloads the scheme list, decides the study's scheme as above and attaches it: a list scheme
// is attached as a copy named with the entry's plain name. The file's scheme is stored in the
// user's scheme folder when the user asks for it: over the entry it matches, or for a scheme
// the list does not know under its stored name made safe as a file name ("unknown" when it has
// none), with "(1)", "(2)", ... added when that file exists. A damaged list copy is set aside
// by renaming its file to ".bad". Any answer other than a shown button keeps the file's scheme.
// Returns the study's schemeListIndex afterwards: the list entry used, or -1 when the study
// keeps the file's scheme or has none.
int ReconcileStudyScheme(DeviceData& study, ClassificationSchemeList& schemes, const PreferencesData& preferences,
                         UserPrompt& prompt);

}  // namespace owb
