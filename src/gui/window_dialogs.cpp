/*
 * Routes the window's prompts, file pickers and password request to Qt dialogs parented to
 * parent_. Helpers map prompt kinds, button sets and answers to QMessageBox values and back, and
 * QtFileFilter rewrites a bar-separated filter into Qt's form. Ask and Choose return the default
 * when the box closes without a button they know; the file methods pass the picked path through
 * ToPath, and AskPassword returns nothing unless the form is accepted.
 */
#include "gui/window_dialogs.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "gui/password_form.h"
#include "gui/qt_text.h"

namespace owb {
namespace {

QMessageBox::Icon IconOf(PromptKind kind) {
  switch (kind) {
    case PromptKind::Information: return QMessageBox::Information;
    case PromptKind::Warning: return QMessageBox::Warning;
    case PromptKind::Error: return QMessageBox::Critical;
    case PromptKind::Question: return QMessageBox::Question;
  }
  // A value outside the listed kinds gets no icon.
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsOf(PromptButtons buttons) {
  switch (buttons) {
    case PromptButtons::Ok: return QMessageBox::Ok;
    case PromptButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  // A value outside the listed sets falls back to a lone Ok button.
  return QMessageBox::Ok;
}

QMessageBox::StandardButton ButtonOf(PromptAnswer answer) {
  switch (answer) {
    case PromptAnswer::Ok: return QMessageBox::Ok;
    case PromptAnswer::Cancel: return QMessageBox::Cancel;
    case PromptAnswer::Yes: return QMessageBox::Yes;
    case PromptAnswer::No: return QMessageBox::No;
  }
  return QMessageBox::NoButton;
}

// Any result that is not one of the four standard buttons maps to the fallback, which Ask sets to
// its default answer.
PromptAnswer AnswerOf(int button, PromptAnswer fallback) {
  switch (button) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Cancel: return PromptAnswer::Cancel;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    default: return fallback;
  }
}

QString Shown(std::string_view text) { return ShownText(text); }

}  // namespace

std::string QtFileFilter(std::string_view filter) {
  // Pairs of description and patterns; the description's own parenthesised list is replaced
  // by the patterns in Qt's form.
  std::string out;
  // Example: "Text (*.txt)|*.txt;*.csv|All (*.*)|*.*" becomes "Text (*.txt *.csv);;All (*.*)".
  // Text without any bar gives an empty result, and a trailing description with no patterns after
  // it is dropped.
  std::size_t pos = 0;
  while (pos < filter.size()) {
    std::size_t bar = filter.find('|', pos);
    if (bar == std::string_view::npos) break;
    std::string_view description = filter.substr(pos, bar - pos);
    std::size_t end = filter.find('|', bar + 1);
    // With no further bar, the npos length takes the rest of the text as the patterns.
    std::string_view patterns = filter.substr(bar + 1, end == std::string_view::npos ? end : end - bar - 1);
    std::size_t paren = description.find(" (");
    if (paren != std::string_view::npos) description = description.substr(0, paren);
    std::string qtPatterns(patterns);
    for (char& c : qtPatterns) {
      if (c == ';') c = ' ';
    }
    if (!out.empty()) out += ";;";
    out += std::string(description) + " (" + qtPatterns + ")";
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  return out;
}

PromptAnswer QtWindowDialogs::Ask(std::string_view title, std::string_view text, PromptKind kind,
                                  PromptButtons buttons, PromptAnswer defaultAnswer) {
  QMessageBox box(IconOf(kind), Shown(title), Shown(text), ButtonsOf(buttons), parent_);
  // The default answer also becomes the default button, so Enter gives the same result as the
  // fallback.
  box.setDefaultButton(ButtonOf(defaultAnswer));
  return AnswerOf(box.exec(), defaultAnswer);
}

int QtWindowDialogs::Choose(std::string_view title, std::string_view text,
                            const std::array<std::string, 3>& buttons, int defaultChoice) {
  // Starts with no standard buttons; each non-empty caption is added as an accept button, and an
  // empty one leaves its slot null.
  QMessageBox box(QMessageBox::Question, Shown(title), Shown(text), QMessageBox::NoButton, parent_);
  box.setObjectName(QStringLiteral("SchemePromptForm"));
  std::array<QAbstractButton*, 3> shown{};
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i].empty()) continue;
    shown[i] = box.addButton(Shown(buttons[i]), QMessageBox::AcceptRole);
    // A defaultChoice that points at a skipped or missing slot sets no default button.
    if (static_cast<int>(i) == defaultChoice) box.setDefaultButton(static_cast<QPushButton*>(shown[i]));
  }
  box.exec();
  // Returns the slot index in the caller's array, so skipped slots keep the numbering: with
  // captions "A", "" and "C", clicking C returns 2.
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] != nullptr && box.clickedButton() == shown[i]) return static_cast<int>(i);
  }
  // Closed without a button.
  return defaultChoice;
}

std::string QtWindowDialogs::OpenFileName(std::string_view title, std::string_view filter,
                                          const std::string& folder) {
  // The folder is the start directory, and the caller's filter is converted to Qt's form first.
  QString path = QFileDialog::getOpenFileName(parent_, Shown(title), FromPath(folder),
                                              QString::fromStdString(QtFileFilter(filter)));
  return ToPath(path);
}

std::string QtWindowDialogs::SaveFileName(std::string_view title, std::string_view filter,
                                          const std::string& folder) {
  // The window asks about an existing file itself, with its own words.
  QString path = QFileDialog::getSaveFileName(parent_, Shown(title), FromPath(folder),
                                              QString::fromStdString(QtFileFilter(filter)), nullptr,
                                              QFileDialog::DontConfirmOverwrite);
  return ToPath(path);
}

std::optional<std::string> QtWindowDialogs::AskPassword(std::string_view note, std::string_view label) {
  TPasswordForm form(parent_);
  form.SetTexts(Shown(note), Shown(label));
  // A rejected or closed form gives no value, which keeps it apart from an accepted empty
  // password.
  if (form.exec() != QDialog::Accepted) return std::nullopt;
  return ToSystemText(form.password());
}

}  // namespace owb
