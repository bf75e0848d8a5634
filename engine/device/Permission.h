#pragma once
// Runtime permissions of the device. The visitor's answer to a permission dialog is set beforehand by tests
// or by the player (SetAnswer); a request is answered in a later frame, as a dialog would be, through one of
// the request's callbacks. Main thread only.
//
// Default state: nothing granted, and every dialog answered "granted" (a visitor who allows). A dialog set to
// stay open (Answer::Pending) keeps its requests waiting until SetAnswer gives a real answer. Once the visitor
// chose "deny and don't ask again", further requests are denied that way without a dialog.
#include <functional>
#include <string>

namespace engine::device {

struct PermissionCallbacks {
  std::function<void(const std::string&)> PermissionGranted;
  std::function<void(const std::string&)> PermissionDenied;
  std::function<void(const std::string&)> PermissionDeniedAndDontAskAgain;
};

class Permission {
 public:
  static constexpr const char* Camera = "android.permission.CAMERA";
  static constexpr const char* Microphone = "android.permission.RECORD_AUDIO";

  enum class Answer { Granted, Denied, DeniedAndDontAskAgain, Pending };

  static bool HasUserAuthorizedPermission(const std::string& name);
  // Shows the dialog for `name` (or, when already granted, reports it granted) and calls the matching
  // callback in a later frame. A callback that throws is logged; the others still run in later requests.
  static void RequestUserPermission(const std::string& name, PermissionCallbacks callbacks = {});

  // --- device side (tests, the player) ---
  // The answer the visitor gives to the dialogs of `name` from now on; answers the requests waiting on it.
  static void SetAnswer(const std::string& name, Answer answer);
  // Grants or revokes at once, as the settings screen would (no callback runs).
  static void SetGranted(const std::string& name, bool granted);
  // Dialogs shown for `name` so far.
  static int DialogCount(const std::string& name);
  // Forgets grants, answers, counts and waiting requests.
  static void Reset();
};

}  // namespace engine::device
