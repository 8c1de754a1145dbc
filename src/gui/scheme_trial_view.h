#pragma once
// What running an edited scheme over the open study would change, without saving anything: the
// class counts before and after side by side, and the clusters that change class.

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QLabel;
class QTableWidget;

namespace owb {

struct TrialClassCount {
  std::uint32_t classNumber = 0;  // 0: no class
  std::string description;        // the edited scheme's, in the system code page
  std::uint64_t before = 0;
  std::uint64_t after = 0;
};

struct TrialChangedCluster {
  std::string when;       // as shown, e.g. "06/03/2024 07:15:02.125"
  std::int32_t lane = 0;  // 1-based
  std::uint32_t axles = 0;
  std::uint32_t before = 0;
  std::uint32_t after = 0;
};

class SchemeTrialView : public QDialog {
 public:
  explicit SchemeTrialView(QWidget* parent = nullptr);

  // Shows an outcome; changed may be cut short, total tells how many clusters changed in all.
  // location: the study's site text (may be empty).
  void Show(const std::string& location, const std::vector<TrialClassCount>& counts,
            const std::vector<TrialChangedCluster>& changed, std::uint64_t totalChanged);
  // Shows why the trial could not run.
  void ShowFailure(const QString& text);

  QLabel* summary;
  QTableWidget* counts;
  QLabel* changedCaption;
  QTableWidget* changed;
};

}  // namespace owb
