#include "toolkit/input/GestureRecognition.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

using namespace engine;

// The GUI events of the frame, in order; several may come in one frame.
void GestureRecognition::Update() {
  // A copy: a listener may inject input.
  const std::vector<GuiEvent> events = Input::GuiEvents();
  for (const GuiEvent& ev : events) {
    switch (ev.type) {
      case GuiEventType::MouseDown:
        touchFirst = ev.mousePosition;  // the timer is not reset
        break;
      case GuiEventType::MouseUp:
        currentVector = slideVector::nullVector;
        break;
      case GuiEventType::MouseDrag:
        OnMouseDrag(ev.mousePosition);
        break;
    }
  }
}

void GestureRecognition::OnMouseDrag(Vector2 mouse) {
  touchSecond = mouse;
  timer += Time::deltaTime();
  if (timer <= offsetTime) return;
  const Vector2 d = touchFirst - mouse;
  const float a = d.x, b = d.y, D = SlidingDistance;
  // Each direction is raised at its second sighting in a row; the first only records it.
  auto seen = [this](slideVector dir, UnityEvent& ev, const char* line) {
    if (currentVector == dir) {
      ev.Invoke();
      Debug::Log(line);
      return true;
    }
    currentVector = dir;
    return false;
  };
  bool raised = false;
  if (a > b + D && b > -a - D) raised = seen(slideVector::left, RightQuarnEvent, "right");
  else if (b > a + D && b < -a - D) raised = seen(slideVector::right, LeftQuarnEvent, "left");
  else if (b > a + D && b - D > -a) raised = seen(slideVector::up, UpQuarnEvent, "up");
  else if (a > b + D && b < -a - D) raised = seen(slideVector::down, DownQuarnEvent, "Down");
  if (!raised) {
    timer = 0;
    touchFirst = touchSecond;
  }
}
