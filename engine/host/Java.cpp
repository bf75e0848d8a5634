/*
 * Emulates calls into Java with tables of functions looked up by name: one process-wide registry
 * holds the classes, while each object or proxy carries a table of its own. A call finds its
 * function under the lock of the owning table, copies it, releases the lock and runs the copy
 * through RunMethod, which turns other exceptions into JavaException. Arguments and results travel
 * as JavaValue, whose accessors check the stored kind. A class must be registered before a handle
 * to it is constructed.
 */
#include "engine/host/Java.h"

#include <fmt/format.h>

#include <map>
#include <mutex>

namespace engine::host {

// Shared by the copies of an AndroidJavaObject, so a method defined through one copy is callable
// through the others. The mutex guards both maps; className is set in Create before the object is
// handed out and is read without the lock.
struct JavaInstance {
  std::string className;
  std::mutex mutex;
  std::map<std::string, JavaMethod, std::less<>> methods;
  std::map<std::string, JavaValue, std::less<>> fields;
};

namespace {

// Static methods and methods of the class handle live in separate maps, so the same name can exist
// in both without one replacing the other.
struct ClassDef {
  std::map<std::string, JavaMethod, std::less<>> staticMethods;
  std::map<std::string, JavaValue, std::less<>> staticFields;
  std::map<std::string, JavaMethod, std::less<>> classMethods;
};

struct Registry {
  std::mutex mutex;
  std::map<std::string, ClassDef, std::less<>> classes;
};

// Built on first use, so a static initialiser in another source file can register classes whatever
// the initialisation order.
Registry& TheRegistry() {
  static Registry r;
  return r;
}

[[noreturn]] void ThrowClassNotFound(const std::string& className) {
  throw JavaException("java.lang.ClassNotFoundException: " + className);
}

// Looks a member up by name under the registry lock; a missing class or member throws as the host would.
template <class Map>
typename Map::mapped_type& Member(Map ClassDef::*members, const std::string& className, const std::string& name,
                                  const char* missing) {
  // Takes no lock itself: the caller must hold the registry mutex, and must copy from or assign to
  // the returned reference before releasing it, since the entry may be removed afterwards.
  auto& r = TheRegistry();
  auto c = r.classes.find(className);
  if (c == r.classes.end()) ThrowClassNotFound(className);
  auto& map = c->second.*members;
  auto m = map.find(name);
  // The pattern arrives as a parameter, so fmt::runtime is needed to skip the compile-time format
  // check. Patterns take the member name first, then the class.
  if (m == map.end()) throw JavaException(fmt::format(fmt::runtime(missing), name, className));
  return m->second;
}
constexpr const char* kNoStaticMethod = "java.lang.NoSuchMethodError: no static method '{}' in class {}";
constexpr const char* kNoMethod = "java.lang.NoSuchMethodError: no method '{}' in class {}";
constexpr const char* kNoStaticField = "java.lang.NoSuchFieldError: no static field '{}' in class {}";

// Runs a host or proxy method outside every lock; an exception of the host side arrives as JavaException.
JavaValue RunMethod(const JavaMethod& fn, const JavaArgs& args, std::string_view where) {
  try {
    // An empty function throws std::bad_function_call here, which the std::exception handler
    // reports as a RuntimeException.
    return fn(args);
  } catch (const JavaException&) {
    // Passed on unchanged, so an error from a nested call keeps its own message. This handler must
    // stay ahead of the std::exception one, because JavaException derives from it.
    throw;
  } catch (const std::exception& e) {
    throw JavaException(fmt::format("java.lang.RuntimeException: {} (in {})", e.what(), where));
  } catch (...) {
    throw JavaException(fmt::format("java.lang.RuntimeException: unknown exception (in {})", where));
  }
}

// className() returns a reference, so a null object needs a string that outlives the call.
const std::string kNoClass;

}  // namespace

// --- JavaValue ---

JavaValue::JavaValue(AndroidJavaObject o) {
  // A null object leaves the variant in its empty state; stored as an object, it would make
  // IsNull() return false.
  if (!o.IsNull()) v_ = std::move(o);
}

// kind() casts the variant's index to Kind, so the enumerators and the alternatives of v_ must
// keep the same order. A kind without a case here or in ToString comes out as "?".
std::string_view JavaValue::KindName(Kind k) {
  switch (k) {
    case Kind::Null: return "null";
    case Kind::Bool: return "boolean";
    case Kind::Int: return "int";
    case Kind::Float: return "float";
    case Kind::String: return "java.lang.String";
    case Kind::Object: return "object";
    case Kind::Proxy: return "proxy";
  }
  return "?";
}

namespace {
// Being noreturn lets the accessors end with this call and no return statement after it.
[[noreturn]] void ThrowCast(JavaValue::Kind from, std::string_view to) {
  throw JavaException(fmt::format("java.lang.ClassCastException: {} cannot be cast to {}",
                                  JavaValue::KindName(from), to));
}
}  // namespace

bool JavaValue::AsBool() const {
  // get_if gives a null pointer on another kind, so a mismatch ends in ThrowCast rather than
  // std::bad_variant_access. Null is a mismatch too for bool, int and float.
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  ThrowCast(kind(), "boolean");
}
int JavaValue::AsInt() const {
  if (auto* i = std::get_if<int>(&v_)) return *i;
  ThrowCast(kind(), "int");
}
float JavaValue::AsFloat() const {
  if (auto* f = std::get_if<float>(&v_)) return *f;
  // The widening goes one way, as AsInt refuses a float. Large ints lose precision: 16777217 comes
  // back as 16777216.
  if (auto* i = std::get_if<int>(&v_)) return static_cast<float>(*i);
  ThrowCast(kind(), "float");
}
std::string JavaValue::AsString() const {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  if (IsNull()) return {};
  ThrowCast(kind(), "java.lang.String");
}
AndroidJavaObject JavaValue::AsObject() const {
  if (auto* o = std::get_if<AndroidJavaObject>(&v_)) return *o;
  if (IsNull()) return {};
  ThrowCast(kind(), "object");
}
std::shared_ptr<AndroidJavaProxy> JavaValue::AsProxy() const {
  if (auto* p = std::get_if<std::shared_ptr<AndroidJavaProxy>>(&v_)) return *p;
  if (IsNull()) return {};
  ThrowCast(kind(), "proxy");
}

std::string JavaValue::ToString() const {
  switch (kind()) {
    case Kind::Null: return "null";
    case Kind::Bool: return std::get<bool>(v_) ? "true" : "false";
    case Kind::Int: return std::to_string(std::get<int>(v_));
    case Kind::Float: return fmt::format("{}", std::get<float>(v_));
    // The quotes keep the string "3" apart from the int 3 in a log line; quotes inside the text
    // are not escaped.
    case Kind::String: return fmt::format("\"{}\"", std::get<std::string>(v_));
    case Kind::Object: return "object " + std::get<AndroidJavaObject>(v_).className();
    // The pointer can be followed without a check because the constructor stores a proxy only when
    // it is non-null.
    case Kind::Proxy: return "proxy " + std::get<std::shared_ptr<AndroidJavaProxy>>(v_)->javaInterface();
  }
  return "?";
}

// --- AndroidJavaObject ---

AndroidJavaObject AndroidJavaObject::Create(std::string className) {
  auto inst = std::make_shared<JavaInstance>();
  inst->className = std::move(className);
  return AndroidJavaObject(std::move(inst));
}

const std::string& AndroidJavaObject::className() const { return inst_ ? inst_->className : kNoClass; }

// Const because it changes the shared instance and not the handle, so it also works through a
// const copy.
void AndroidJavaObject::DefineMethod(const std::string& name, JavaMethod fn) const {
  if (!inst_) throw JavaException("java.lang.NullPointerException: DefineMethod on a null object");
  std::lock_guard lock(inst_->mutex);
  inst_->methods[name] = std::move(fn);
}

void AndroidJavaObject::SetField(const std::string& name, JavaValue value) const {
  if (!inst_) throw JavaException("java.lang.NullPointerException: SetField on a null object");
  std::lock_guard lock(inst_->mutex);
  inst_->fields[name] = std::move(value);
}

JavaValue AndroidJavaObject::CallWith(const std::string& method, const JavaArgs& args) const {
  if (!inst_)
    throw JavaException(fmt::format("java.lang.NullPointerException: method '{}' called on a null object", method));
  JavaMethod fn;
  {
    std::lock_guard lock(inst_->mutex);
    auto it = inst_->methods.find(method);
    if (it == inst_->methods.end())
      throw JavaException(
          fmt::format("java.lang.NoSuchMethodError: no method '{}' in class {}", method, inst_->className));
    // Copied so that the method can run after the lock is released. The mutex is not recursive: a
    // method that called or redefined a member of its own object would otherwise deadlock.
    fn = it->second;
  }
  return RunMethod(fn, args, inst_->className + "." + method);
}

JavaValue AndroidJavaObject::GetField(const std::string& field) const {
  if (!inst_)
    throw JavaException(fmt::format("java.lang.NullPointerException: field '{}' read on a null object", field));
  std::lock_guard lock(inst_->mutex);
  auto it = inst_->fields.find(field);
  if (it == inst_->fields.end())
    throw JavaException(
        fmt::format("java.lang.NoSuchFieldError: no field '{}' in class {}", field, inst_->className));
  // The returned copy is made before the lock guard is destroyed, so a concurrent SetField cannot
  // change the value halfway through.
  return it->second;
}

// --- AndroidJavaProxy ---

struct AndroidJavaProxy::Table {
  std::mutex mutex;
  std::map<std::string, JavaMethod, std::less<>> methods;
};

AndroidJavaProxy::AndroidJavaProxy(std::string javaInterface)
    : interface_(std::move(javaInterface)), table_(std::make_unique<Table>()) {}
// Defined here, where Table is complete; unique_ptr cannot delete the type that the header only
// declares.
AndroidJavaProxy::~AndroidJavaProxy() = default;

void AndroidJavaProxy::DefineMethod(const std::string& name, JavaMethod fn) {
  std::lock_guard lock(table_->mutex);
  table_->methods[name] = std::move(fn);
}

JavaValue AndroidJavaProxy::Invoke(const std::string& methodName, const JavaArgs& args) {
  JavaMethod fn;
  {
    std::lock_guard lock(table_->mutex);
    auto it = table_->methods.find(methodName);
    if (it == table_->methods.end())
      throw JavaException(fmt::format("java.lang.NoSuchMethodError: no method '{}' in proxy for {}", methodName,
                                      interface_));
    // Copied for the same reason as in CallWith: the method may call Invoke or DefineMethod on
    // this proxy again.
    fn = it->second;
  }
  return RunMethod(fn, args, interface_ + "." + methodName);
}

AndroidJavaRunnable::AndroidJavaRunnable(std::function<void()> fn) : AndroidJavaProxy("java.lang.Runnable") {
  // The arguments are ignored, and an empty function makes "run" do nothing and return null.
  DefineMethod("run", [fn = std::move(fn)](const JavaArgs&) -> JavaValue {
    if (fn) fn();
    return {};
  });
}

// --- JavaRegistry ---

void JavaRegistry::DefineClass(const std::string& className) {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  // try_emplace leaves a class that already exists untouched, members included.
  r.classes.try_emplace(className);
}

void JavaRegistry::SetStaticMethod(const std::string& className, const std::string& method, JavaMethod fn) {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.classes[className].staticMethods[method] = std::move(fn);
}

void JavaRegistry::SetStaticField(const std::string& className, const std::string& field, JavaValue value) {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.classes[className].staticFields[field] = std::move(value);
}

void JavaRegistry::SetClassMethod(const std::string& className, const std::string& method, JavaMethod fn) {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.classes[className].classMethods[method] = std::move(fn);
}

bool JavaRegistry::HasClass(const std::string& className) {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.classes.count(className) != 0;
}

bool JavaRegistry::HasStaticMethod(const std::string& className, const std::string& method) {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.classes.find(className);
  // Uses find, as operator[] would create the class just by asking about it.
  return it != r.classes.end() && it->second.staticMethods.count(method) != 0;
}

void JavaRegistry::RemoveClass(const std::string& className) {
  auto& r = TheRegistry();
  // Locals are destroyed in reverse order, so being declared before the guard makes this node
  // outlive the lock.
  decltype(r.classes)::node_type old;  // destroyed outside the lock, as in Clear
  std::lock_guard lock(r.mutex);
  // For an unknown name extract returns an empty node, and the call changes nothing.
  old = r.classes.extract(className);
}

void JavaRegistry::RemoveStaticMethod(const std::string& className, const std::string& method) {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  if (auto it = r.classes.find(className); it != r.classes.end()) it->second.staticMethods.erase(method);
}

void JavaRegistry::Clear() {
  auto& r = TheRegistry();
  std::map<std::string, ClassDef, std::less<>> old;
  {
    std::lock_guard lock(r.mutex);
    // The swap empties the registry in one step, so other threads see either all the old classes
    // or none of them.
    old.swap(r.classes);
  }
  // `old` dies here, outside the lock: a host method's captures may call back into the registry.
}

JavaValue JavaRegistry::CallStatic(const std::string& className, const std::string& method, const JavaArgs& args) {
  JavaMethod fn;
  {
    std::lock_guard lock(TheRegistry().mutex);
    // Member's reference is copied into fn while the lock is held, so the method can even remove
    // its own class while running.
    fn = Member(&ClassDef::staticMethods, className, method, kNoStaticMethod);
  }
  return RunMethod(fn, args, className + "." + method);
}

JavaValue JavaRegistry::GetStatic(const std::string& className, const std::string& field) {
  std::lock_guard lock(TheRegistry().mutex);
  return Member(&ClassDef::staticFields, className, field, kNoStaticField);
}

void JavaRegistry::SetStatic(const std::string& className, const std::string& field, JavaValue value) {
  std::lock_guard lock(TheRegistry().mutex);
  // Unlike SetStaticField, this creates nothing: an unknown class or field throws. The new value
  // may be of another kind than the old one, and a later read is checked against the new kind.
  Member(&ClassDef::staticFields, className, field, kNoStaticField) = std::move(value);
}

JavaValue JavaRegistry::CallClassMethod(const std::string& className, const std::string& method,
                                        const JavaArgs& args) {
  JavaMethod fn;
  {
    std::lock_guard lock(TheRegistry().mutex);
    // Searches only the class handle's methods, so a static method of the same name is not found
    // here.
    fn = Member(&ClassDef::classMethods, className, method, kNoMethod);
  }
  return RunMethod(fn, args, className + "." + method);
}

// --- AndroidJavaClass ---

AndroidJavaClass::AndroidJavaClass(std::string className) : name_(std::move(className)) {
  // Checked only at construction. If the class is removed later, the handle stays usable as an
  // object, but its calls throw the same ClassNotFoundException from Member.
  if (!JavaRegistry::HasClass(name_)) ThrowClassNotFound(name_);
}

}  // namespace engine::host
