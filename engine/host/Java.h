#pragma once
// The Java call layer as the module sees it on the device, with the host app's side filled in by the player's
// simulated host and by tests.
//
//  - `JavaRegistry`: the host classes by fully-qualified name ("com.morvale.quarn.QuarnMsgCom"), each with
//    static methods, static fields and instance methods of its class handle. The host side fills it.
//  - `AndroidJavaClass`: the module's handle to a host class; `CallStatic`, `CallStatic<T>`, `GetStatic<T>`.
//  - `AndroidJavaObject`: a host object (for example the current activity) with instance methods and fields;
//    `Call`, `Call<T>`, `Get<T>`. Cheap to copy: copies share the same object. A default one is null.
//  - `AndroidJavaProxy`: an object of the module implementing a host interface by name; the host calls its
//    methods by name through `Invoke`, from any thread.
//  - `JavaValue`: what passes through the layer: null, bool, int, float, string, object or proxy.
//
// Errors: every failure of a call (unknown class, method or field, a value of another type than asked for, an
// exception raised by the host's method) throws `JavaException`, whose what() reads like the host's own
// message: "java.lang.ClassNotFoundException: com.x.Y", "java.lang.NoSuchMethodError: no static method
// 'Send' in class com.x.Y", "java.lang.NoSuchFieldError: ...", "java.lang.ClassCastException: ...". Callers
// that must go on (the module's bridge) catch it and log a warning with what().
//
// Threads: the registry and each object's tables are locked, so any thread may call or (re)define. A host
// method or proxy method runs on the calling thread, outside every lock (it may call the layer again).
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine::host {

class AndroidJavaProxy;
class JavaValue;
struct JavaInstance;

// The class whose static field "currentActivity" holds the activity the module runs in. The player's
// simulated host defines it.
inline constexpr std::string_view kPlayerActivityClass = "com.morvale.engine.player.PlayerActivity";

class JavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using JavaArgs = std::vector<JavaValue>;
// A host method (static or instance): takes the call's arguments, returns its result (null for void).
using JavaMethod = std::function<JavaValue(const JavaArgs&)>;

// The result of a call as T; void discards it.
template <class T>
T JavaResult(const JavaValue& v);

// A host object: null, or a shared instance of a host class with its own methods and fields.
class AndroidJavaObject {
 public:
  AndroidJavaObject() = default;  // null
  // A new host object of `className` (host side: define its methods and fields next).
  static AndroidJavaObject Create(std::string className);

  bool IsNull() const { return !inst_; }
  explicit operator bool() const { return !IsNull(); }
  const std::string& className() const;
  bool operator==(const AndroidJavaObject& o) const { return inst_ == o.inst_; }

  // Host side.
  void DefineMethod(const std::string& name, JavaMethod fn) const;
  void SetField(const std::string& name, JavaValue value) const;

  // Module side. Throws JavaException (on a null object too).
  template <class T = void, class... A>
  T Call(const std::string& method, A&&... args) const;
  template <class T>
  T Get(const std::string& field) const;

  JavaValue CallWith(const std::string& method, const JavaArgs& args) const;
  JavaValue GetField(const std::string& field) const;

 protected:
  explicit AndroidJavaObject(std::shared_ptr<JavaInstance> inst) : inst_(std::move(inst)) {}
  std::shared_ptr<JavaInstance> inst_;
};

class JavaValue {
 public:
  enum class Kind { Null, Bool, Int, Float, String, Object, Proxy };

  JavaValue() = default;
  JavaValue(std::nullptr_t) {}
  JavaValue(bool b) : v_(b) {}
  template <std::integral I>
    requires(!std::same_as<I, bool>)
  JavaValue(I i) : v_(static_cast<int>(i)) {}
  template <std::floating_point F>
  JavaValue(F f) : v_(static_cast<float>(f)) {}
  JavaValue(const char* s) : v_(std::string(s ? s : "")) {}
  JavaValue(std::string s) : v_(std::move(s)) {}
  JavaValue(std::string_view s) : v_(std::string(s)) {}
  JavaValue(AndroidJavaObject o);  // a null object gives a null value
  template <class P>
    requires std::derived_from<P, AndroidJavaProxy>
  JavaValue(std::shared_ptr<P> p) {
    if (p) v_ = std::shared_ptr<AndroidJavaProxy>(std::move(p));
  }

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool IsNull() const { return kind() == Kind::Null; }
  static std::string_view KindName(Kind k);

  // Strict conversions: a value of another kind throws JavaException ("java.lang.ClassCastException: ...").
  // Null converts to "" for strings, to a null object and to an empty proxy pointer.
  bool AsBool() const;
  int AsInt() const;
  float AsFloat() const;  // an int widens to float
  std::string AsString() const;
  AndroidJavaObject AsObject() const;
  std::shared_ptr<AndroidJavaProxy> AsProxy() const;

  // As<T> for T in: bool, int, float, std::string, AndroidJavaObject, std::shared_ptr<AndroidJavaProxy>,
  // JavaValue.
  template <class T>
  T As() const;

  // For log lines and test messages: null, true, 3, 1.5, "text", object <class>, proxy <interface>.
  std::string ToString() const;

 private:
  std::variant<std::monostate, bool, int, float, std::string, AndroidJavaObject,
               std::shared_ptr<AndroidJavaProxy>>
      v_;
};

// Implemented by the module, called by the host. Subclasses either override Invoke or fill the method table
// with DefineMethod in their constructor. Pass it to the host as a std::shared_ptr (JavaValue holds one).
class AndroidJavaProxy : public std::enable_shared_from_this<AndroidJavaProxy> {
 public:
  explicit AndroidJavaProxy(std::string javaInterface);
  virtual ~AndroidJavaProxy();
  AndroidJavaProxy(const AndroidJavaProxy&) = delete;
  AndroidJavaProxy& operator=(const AndroidJavaProxy&) = delete;

  const std::string& javaInterface() const { return interface_; }

  // Called by the host, on any thread. The default looks `methodName` up in the method table; an unknown
  // method throws JavaException ("java.lang.NoSuchMethodError: ..."). Exceptions of the method itself
  // propagate to the host side as JavaException.
  virtual JavaValue Invoke(const std::string& methodName, const JavaArgs& args);

  // Host-side convenience: Invoke with the arguments converted to JavaValue.
  template <class... A>
  JavaValue Call(const std::string& methodName, A&&... args) {
    return Invoke(methodName, JavaArgs{JavaValue(std::forward<A>(args))...});
  }

 protected:
  void DefineMethod(const std::string& name, JavaMethod fn);

 private:
  struct Table;
  std::string interface_;
  std::unique_ptr<Table> table_;
};

// A runnable ("java.lang.Runnable" with "run") made from a function, e.g. for an activity's runOnUiThread.
class AndroidJavaRunnable : public AndroidJavaProxy {
 public:
  explicit AndroidJavaRunnable(std::function<void()> fn);
};

// The host classes. All functions are thread-safe.
class JavaRegistry {
 public:
  // Defines the class if it is not defined yet (a class without members is still found).
  static void DefineClass(const std::string& className);
  // Each of these defines the class when absent and replaces a member of the same name.
  static void SetStaticMethod(const std::string& className, const std::string& method, JavaMethod fn);
  static void SetStaticField(const std::string& className, const std::string& field, JavaValue value);
  // An instance method of the class handle itself (AndroidJavaClass::Call).
  static void SetClassMethod(const std::string& className, const std::string& method, JavaMethod fn);

  static bool HasClass(const std::string& className);
  static bool HasStaticMethod(const std::string& className, const std::string& method);
  static void RemoveClass(const std::string& className);
  static void RemoveStaticMethod(const std::string& className, const std::string& method);
  // Forgets every class (a test or the player starting clean).
  static void Clear();

  // The calls behind AndroidJavaClass; they throw JavaException.
  static JavaValue CallStatic(const std::string& className, const std::string& method, const JavaArgs& args);
  static JavaValue GetStatic(const std::string& className, const std::string& field);
  static void SetStatic(const std::string& className, const std::string& field, JavaValue value);
  static JavaValue CallClassMethod(const std::string& className, const std::string& method,
                                   const JavaArgs& args);
};

// The module's handle to a host class. Construction fails with JavaException
// ("java.lang.ClassNotFoundException: <name>") when the host has no such class. Members are looked up by name
// at each call, so a handle sees members the host defines later.
class AndroidJavaClass {
 public:
  explicit AndroidJavaClass(std::string className);
  const std::string& className() const { return name_; }

  // CallStatic(...) for a void method, CallStatic<T>(...) for its result as T (see JavaValue::As).
  template <class T = void, class... A>
  T CallStatic(const std::string& method, A&&... args) const {
    return JavaResult<T>(JavaRegistry::CallStatic(name_, method, JavaArgs{JavaValue(std::forward<A>(args))...}));
  }
  template <class T>
  T GetStatic(const std::string& field) const {
    return JavaRegistry::GetStatic(name_, field).template As<T>();
  }
  void SetStatic(const std::string& field, JavaValue value) const {
    JavaRegistry::SetStatic(name_, field, std::move(value));
  }
  // Instance methods of the class handle (JavaRegistry::SetClassMethod).
  template <class T = void, class... A>
  T Call(const std::string& method, A&&... args) const {
    return JavaResult<T>(
        JavaRegistry::CallClassMethod(name_, method, JavaArgs{JavaValue(std::forward<A>(args))...}));
  }

  JavaValue CallStaticWith(const std::string& method, const JavaArgs& args) const {
    return JavaRegistry::CallStatic(name_, method, args);
  }

 private:
  std::string name_;
};

// --- template definitions ---

template <class T>
T JavaResult(const JavaValue& v) {
  if constexpr (!std::is_void_v<T>) return v.template As<T>();
}

template <class T>
T JavaValue::As() const {
  if constexpr (std::is_same_v<T, JavaValue>) return *this;
  else if constexpr (std::is_same_v<T, bool>) return AsBool();
  else if constexpr (std::is_same_v<T, int>) return AsInt();
  else if constexpr (std::is_same_v<T, float>) return AsFloat();
  else if constexpr (std::is_same_v<T, std::string>) return AsString();
  else if constexpr (std::is_same_v<T, AndroidJavaObject>) return AsObject();
  else if constexpr (std::is_same_v<T, std::shared_ptr<AndroidJavaProxy>>) return AsProxy();
  else static_assert(sizeof(T) == 0, "JavaValue::As: unsupported type");
}

template <class T, class... A>
T AndroidJavaObject::Call(const std::string& method, A&&... args) const {
  return JavaResult<T>(CallWith(method, JavaArgs{JavaValue(std::forward<A>(args))...}));
}
template <class T>
T AndroidJavaObject::Get(const std::string& field) const {
  return GetField(field).template As<T>();
}

}  // namespace engine::host
