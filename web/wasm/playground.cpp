// The playground's module: one highlighting control for the page, fed the
// editor's edits, and the file scanner's listing of the text, in memory.
//
// The page writes text into the input buffer (UTF-16 for the control, UTF-8
// bytes for the listing) and calls one entry; results wait in buffers that it
// reads before the next call. Every entry catches what the control may throw
// (an edit that could not be made changed nothing) and answers 0 for it.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/stop_text.h"
#include "control/lumivex.h"
#include "control/model_lines.h"
#include "scanner/lex.h"
#include "web/wasm/colouring_sweep.h"
#include "web/wasm/json_text.h"
#include "web/wasm/listing_rows.h"
#include "web/wasm/utf16_offsets.h"

namespace {

/// Comments in the settings' comment colour (Gray), which the page shows them in.
constexpr Forms::Color kCommentColour = Forms::Color::Gray;

/// The control that lives for the page, and what the entries hand back.
struct Page {
  Page() {
    box.CommentsAcrossLines(true);
    box.CommentColor(kCommentColour);
    box.UndoByteLimit(0);  // the editor keeps the undo history
  }

  Ondrel::Lumivex box;
  Playground::ColouringSweep sweep;  ///< lines of an opened text not yet coloured
  std::u16string input;          ///< text for the next Open or Replace
  std::string bytes;             ///< UTF-8 text for the next Listing
  std::vector<uint32_t> runs;    ///< start, length, 0xAARRGGBB per run
  std::string json;              ///< the stops
  std::string listing;           ///< the file scanner's listing, byte for byte
  std::string messages;          ///< the scan's messages
  std::vector<int32_t> rows;     ///< from, to (UTF-16 offsets, -1 unplaced) per listing line
};

Page& page() {
  static Page p;
  return p;
}

/// Runs f; false when it threw.
template <typename F>
bool guarded(F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

extern "C" {

/// Room for n UTF-16 units of text for lvx_open or lvx_replace.
EMSCRIPTEN_KEEPALIVE char16_t* lvx_input(int32_t n) {
  page().input.resize(static_cast<std::size_t>(n));
  return page().input.data();
}

/// Room for n UTF-8 bytes of text for lvx_listing.
EMSCRIPTEN_KEEPALIVE char* lvx_bytes(int32_t n) {
  page().bytes.resize(static_cast<std::size_t>(n));
  return page().bytes.data();
}

/// Puts the input in as the whole text; 1 on success. Its lines are coloured
/// as they are shown (lvx_settle) and the rest in idle time (lvx_idle), each
/// line as ProcessAllLines colours it.
EMSCRIPTEN_KEEPALIVE int32_t lvx_open() {
  return guarded([] {
    Ondrel::Lumivex& box = page().box;
    box.Text(page().input);
    page().sweep.reset(box.Model().LineCount());
  });
}

/// Replaces `length` characters from `start` with the input, as typing does,
/// and recolours the lines the edit touched. 1 on success.
EMSCRIPTEN_KEEPALIVE int32_t lvx_replace(int32_t start, int32_t length) {
  return guarded([&] {
    Ondrel::Lumivex& box = page().box;
    box.SelectionStart(start);
    box.SelectionLength(length);
    const std::u16string removed = box.SelectedText();
    const std::u16string& added = page().input;
    const int32_t line = box.Model().LineFromPosition(box.SelectionStart());
    box.SelectedText(added);
    const auto breaks = static_cast<int32_t>(std::count(added.begin(), added.end(), u'\n'));
    // The control recolours the caret's line, the last the edit touched; a
    // paste of several lines touched the ones above it too.
    if (breaks > 0) box.ProcessLines(line, line + breaks - 1);
    page().sweep.edited(line, static_cast<int32_t>(std::count(removed.begin(), removed.end(), u'\n')), breaks);
  });
}

/// Brings the lines first to last (from 0) up to date: the lines on screen.
EMSCRIPTEN_KEEPALIVE int32_t lvx_settle(int32_t first, int32_t last) {
  return guarded([&] {
    Page& p = page();
    p.box.SettleThrough(last);
    if (p.sweep.empty() || last < p.sweep.from()) return;
    p.box.ProcessLines(first, last);
    p.sweep.coloured(first, last);
  });
}

/// Recolours at most about `budget` more lines that an edit or an opened text
/// left pending; 1 when none is left.
EMSCRIPTEN_KEEPALIVE int32_t lvx_idle(int32_t budget) {
  bool done = true;
  guarded([&] {
    Page& p = page();
    done = p.box.ContinueRecolouring(budget);
    if (p.sweep.empty()) return;
    const int32_t first = p.sweep.from();
    const int32_t last = p.sweep.sliceEnd(budget);
    p.box.ProcessLines(first, last);
    p.sweep.coloured(first, last);
    done = done && p.sweep.empty();
  });
  return done ? 1 : 0;
}

/// 1 while lines wait for lvx_idle.
EMSCRIPTEN_KEEPALIVE int32_t lvx_pending() {
  return page().box.RecolouringPending() || !page().sweep.empty() ? 1 : 0;
}

/// The colour runs of [from, to) that are not Black, into lvx_runs_data; their count.
EMSCRIPTEN_KEEPALIVE int32_t lvx_runs(int32_t from, int32_t to) {
  const Forms::TextModel& model = page().box.Model();
  std::vector<uint32_t>& runs = page().runs;
  runs.clear();
  from = std::max(from, 0);
  to = std::min(to, model.Length());
  if (from >= to) return 0;
  std::vector<Forms::TextModel::ColorIndex> indices(static_cast<std::size_t>(to - from));
  model.GetColorIndices(from, indices);
  std::size_t i = 0;
  while (i < indices.size()) {
    std::size_t j = i + 1;
    while (j < indices.size() && indices[j] == indices[i]) ++j;
    const Forms::Color color = model.PaletteColor(indices[i]);
    if (color != Forms::Color::Black) {
      runs.insert(runs.end(), {static_cast<uint32_t>(from) + static_cast<uint32_t>(i),
                               static_cast<uint32_t>(j - i), color.ToArgb()});
    }
    i = j;
  }
  return static_cast<int32_t>(runs.size() / 3);
}

EMSCRIPTEN_KEEPALIVE const uint32_t* lvx_runs_data() { return page().runs.data(); }

/// Every stop of the text as saved, as JSON in lvx_json: an array of
/// {line (from 0), column and end (UTF-16 in the line), code, message,
/// hint, sentence}.
/// Its length in bytes.
EMSCRIPTEN_KEEPALIVE int32_t lvx_stops() {
  std::string& json = page().json;
  json = "[";
  guarded([&] {
    Ondrel::Lumivex& box = page().box;
    box.SettleThrough(box.Model().LineCount() - 1);
    const Analysis::Document* document = box.DocumentAnalysis();
    bool first = true;
    for (const Analysis::DocumentStop& stop : document->stops(Ondrel::ModelLines(box.Model()))) {
      const Analysis::StopWords words = Analysis::describeStop(stop.reason, stop.found);
      json += first ? "{" : ",{";
      first = false;
      json += "\"line\":" + std::to_string(stop.line) + ",\"column\":" + std::to_string(stop.column) +
              ",\"end\":" + std::to_string(stop.end) + ",\"code\":";
      Playground::appendJsonString(json, Analysis::stopCode(stop.reason));
      json += ",\"message\":";
      Playground::appendJsonString(json, words.message);
      json += ",\"hint\":";
      Playground::appendJsonString(json, words.hint);
      json += ",\"sentence\":";
      Playground::appendJsonString(json, Analysis::stopSentence(words));
      json += "}";
    }
  });
  json += "]";
  return static_cast<int32_t>(json.size());
}

EMSCRIPTEN_KEEPALIVE const char* lvx_json() { return page().json.c_str(); }

/// The file scanner's listing of the bytes (a text as saved): the listing
/// into lvx_listing_data, its messages into lvx_messages_data, and where each
/// listing line's item stands in the text, as UTF-16 offsets from and to (-1
/// when unplaced), into lvx_rows_data. The listing's length in bytes. Uses
/// nothing of the control, so that a worker can make listings on its own.
EMSCRIPTEN_KEEPALIVE int32_t lvx_listing() {
  Page& p = page();
  p.listing.clear();
  p.messages.clear();
  p.rows.clear();
  guarded([&] {
    Lex::LexAnalyser record;
    record.keepExtents = true;
    std::ostringstream listing;
    std::ostringstream messages;
    record.Analyze(p.bytes, listing, messages);
    p.listing = listing.str();
    p.messages = messages.str();
    Playground::Utf16Offsets offsets(p.bytes);
    for (const Playground::ByteRange& row : Playground::placeListingRows(p.bytes, p.listing, record)) {
      p.rows.push_back(row.from < 0 ? -1 : offsets.at(row.from));
      p.rows.push_back(row.from < 0 ? -1 : offsets.at(row.to));
    }
  });
  return static_cast<int32_t>(p.listing.size());
}

EMSCRIPTEN_KEEPALIVE const char* lvx_listing_data() { return page().listing.data(); }
EMSCRIPTEN_KEEPALIVE const char* lvx_messages_data() { return page().messages.data(); }
EMSCRIPTEN_KEEPALIVE int32_t lvx_messages_size() { return static_cast<int32_t>(page().messages.size()); }
EMSCRIPTEN_KEEPALIVE const int32_t* lvx_rows_data() { return page().rows.data(); }
EMSCRIPTEN_KEEPALIVE int32_t lvx_rows_count() { return static_cast<int32_t>(page().rows.size() / 2); }

}  // extern "C"
