#pragma once
// The audio database: for each track type, its channel count and its clips. The catalogue delivers it as
// the data asset "AudioDB", a JSON text of this form:
//
//   {
//     "database": {                         the track dictionary, stored as two parallel arrays
//       "_keys":   ["Sound", "Sfx", "Music"],   track types, by name or by value (0, 1, 2)
//       "_values": [                          one track per key, in the same order
//         {"channel": 4,                      channels of the track, 1 to 32 (default 1)
//          "items": [                         the track's clips
//            {"name": "点击", "length": 0.3}    clip key (the clip's name) and length in seconds
//          ]},
//         ...
//       ]
//     }
//   }
//
// The clips have no samples: each plays as silence for its length. Reading is tolerant, as the content's
// records are: a missing member keeps its default and a bad one is reported as a warning naming it. The
// dictionary is kept only when both arrays are present and of equal length; a repeated key replaces the
// earlier value in place. A clip entry that is null, nameless or without a positive length stays in the
// list as an empty entry (so the indices of the others hold) and can never be played.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/util/Json.h"
#include "framework/audio/AudioTypes.h"

// One track of the database.
struct AudioDBItem {
  static constexpr int kMaxChannels = 32;  // the loop masks are 32-bit
  int channel = 1;
  std::vector<std::shared_ptr<engine::AudioClip>> items;  // nullptr: an empty entry
};

// Track type to track, in the order of the stored keys.
class AudioDB {
 public:
  std::vector<std::pair<TrackType, AudioDBItem>> entries;

  const AudioDBItem* Find(TrackType type) const;
  // Replaces the value of a present key in place, else appends.
  void Set(TrackType type, AudioDBItem item);
  std::size_t size() const { return entries.size(); }
};

// The asset itself.
struct AudioDateBase {
  AudioDB database;

  // Fails only when the text is not JSON or its root is not an object; every other fault is a warning.
  static engine::JsonResult<AudioDateBase> Parse(std::string_view json);
};
