/*
 * Takes state digests at intervals during a game, turns them into text and back, and says where
 * two runs part. The recorder gathers checkpoints in frame order and closes them with an end
 * entry, whose frame is -1. Format and Parse carry that list through a digest file, and
 * First_Difference walks an expected and an actual list in step, stopping at the first mismatch.
 */
#include "tests/replay/replay_support.h"

#include <cinttypes>
#include <cstdio>
#include <sstream>

#include "app/recording.h"

namespace replay {

void Digest_Recorder::On_Present() {
  const int frame = recording_position - 1;  // input 0 is read before the first frame
  // last_frame starts at 0, so frames -1 and 0 give no checkpoint, and presenting frame 100 twice
  // records it once.
  if (frame <= last_frame || frame % CHECKPOINT_FRAMES != 0) return;
  last_frame = frame;
  Checkpoint c = {frame, 0, {}};
  Digest_State(&c.digest);
  checkpoints.push_back(c);
}

void Digest_Recorder::End(int frames) {
  Checkpoint c = {-1, frames, {}};
  Digest_State(&c.digest);
  checkpoints.push_back(c);
}

std::string Format(const std::vector<Checkpoint>& checkpoints) {
  std::string text = "# frame";
  for (const char* name : digest_group_names) text += std::string(" ") + name;
  text += "\n";
  for (const Checkpoint& c : checkpoints) {
    char line[64];
    if (c.frame < 0)
      std::snprintf(line, sizeof line, "end %d", c.frames);
    else
      std::snprintf(line, sizeof line, "%d", c.frame);
    text += line;
    for (uint64_t g : c.digest.group) {
      std::snprintf(line, sizeof line, " %016" PRIx64, g);
      text += line;
    }
    text += "\n";
  }
  return text;
}

// Appends to out without clearing it, so pass an empty vector; after a failure the lines already
// read stay in it.
bool Parse(const std::string& text, std::vector<Checkpoint>* out) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Checkpoint c = {};
    std::string first;
    fields >> first;
    if (first == "end") {
      c.frame = -1;
      if (!(fields >> c.frames)) return false;
    } else {
      c.frame = std::atoi(first.c_str());
      // atoi gives 0 for text that is not a number, so this refuses such a line too.
      if (c.frame <= 0) return false;
    }
    for (uint64_t& g : c.digest.group) {
      std::string hex;
      if (!(fields >> hex) || hex.size() != 16) return false;
      g = std::strtoull(hex.c_str(), nullptr, 16);
    }
    out->push_back(c);
  }
  return !out->empty();
}

std::string First_Difference(const std::vector<Checkpoint>& expected, const std::vector<Checkpoint>& actual) {
  const size_t n = std::min(expected.size(), actual.size());
  for (size_t i = 0; i < n; i++) {
    const Checkpoint &e = expected[i], &a = actual[i];
    std::string where = e.frame < 0 ? "the end of the game" : "frame " + std::to_string(e.frame);
    // Positions are compared before digests, since digests taken at different frames say nothing
    // about which group went wrong.
    if (e.frame != a.frame || e.frames != a.frames)
      return where + ": the replay reached " +
             (a.frame < 0 ? "its end after " + std::to_string(a.frames) + " input reads"
                          : "frame " + std::to_string(a.frame)) +
             " instead";
    std::string groups;
    for (int g = 0; g < DIGEST_GROUPS; g++)
      if (e.digest.group[g] != a.digest.group[g])
        groups += std::string(groups.empty() ? "" : ", ") + digest_group_names[g];
    if (!groups.empty()) {
      // Entry i - 1 is known to match, because any earlier difference would have returned.
      const std::string since =
          i == 0 ? "the start"
                 : (expected[i - 1].frame < 0 ? "the end" : "frame " + std::to_string(expected[i - 1].frame));
      return "first difference at " + where + " (" + since + " still matched): " + groups + " differ";
    }
  }
  // Reached only when the shared entries are all equal.
  if (expected.size() != actual.size())
    return std::to_string(expected.size()) + " checkpoints expected, " + std::to_string(actual.size()) +
           " replayed";
  return "";
}

}  // namespace replay
