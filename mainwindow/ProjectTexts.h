// Device texts read from a project: one longer than its device's field opens
// as what the field keeps, as a configuration password does, so a write of
// the whole list never sends the device less than the list shows; the
// opening names each such device and field once.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "buslink/Fields.h"

namespace vemo {

class IniFile;

// The text under `key`, or `def`; a longer one than `maxBytes` of `coding`
// is cut to what the field keeps and noted under `field` (its caption).
std::string ReadProjectText(const IniFile& ini, const std::string& section, const std::string& key,
                            const std::string& def, const std::string& field, size_t maxBytes,
                            const TextCoding& coding = {});

// The same for a text already read (`text`).
std::string KeepProjectText(const std::string& text, const std::string& field, size_t maxBytes,
                            const TextCoding& coding = {});

struct CutProjectText {
  std::string field, text, kept;
};
// Collects the cuts of the texts read while it lives (the innermost one),
// and the lines of the entries read within it that had cuts.
class ProjectTextCuts {
 public:
  ProjectTextCuts();
  ~ProjectTextCuts();
  ProjectTextCuts(const ProjectTextCuts&) = delete;
  ProjectTextCuts& operator=(const ProjectTextCuts&) = delete;
  const std::vector<CutProjectText>& Cuts() const { return cuts_; }
  const std::vector<std::string>& Entries() const { return entries_; }
  // Adds an entry's line to the collector living now, if one does.
  static void NoteEntry(const std::string& line);

 private:
  friend std::string KeepProjectText(const std::string&, const std::string&, size_t,
                                     const TextCoding&);
  std::vector<CutProjectText> cuts_;
  std::vector<std::string> entries_;
  ProjectTextCuts* outer_;
};

// The message after an opening: the lines of the entries with cuts.
std::string CutProjectTextsMessage(const std::vector<std::string>& lines);

}  // namespace vemo
