#pragma once
// The host Android app as the player and tests simulate it: the host class "com.morvale.quarn.QuarnMsgCom"
// with SendToAndroidMsg (prints "host <- NAME PARAM", or "host <- NAME" for an empty parameter) and SetQuarnReceiver (keeps the module's receiver),
// and the delivery of a host message through that receiver from a host thread of its own.
//
//   SimulatedHost::Install();                          // before the module boots
//   std::string error;
//   SimulatedHost::Deliver("OpenAr", "3-FlowerClock", error);
//   SimulatedHost::Uninstall();                        // joins the host thread
#include <functional>
#include <string>
#include <vector>

// Install, Uninstall and Deliver are called from one thread (the player's main thread).
class SimulatedHost {
 public:
  using Print = std::function<void(const std::string& line)>;

  // Defines the host class in the Java call layer and starts the host thread. `print` receives every
  // "host <- NAME PARAM" line (default: standard output). Installing again replaces the print function.
  static void Install(Print print = {});
  // Stops the host thread (after what it has queued) and removes the host class.
  static void Uninstall();
  static bool Installed();

  // Calls the receiver's CallQuarnMsg(msg, param) on the host thread. With `wait`, returns once the host
  // thread has made the call (the message is then queued for the module's next frame). False with `error`
  // when the host is not installed or the module has not handed over its receiver yet.
  static bool Deliver(const std::string& msg, const std::string& param, std::string& error, bool wait = true);

  static bool HasReceiver();
  // Every message the module has sent, as "NAME PARAM" (or "NAME"), in order.
  static std::vector<std::string> Sent();
};
