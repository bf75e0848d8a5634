#pragma once
// Registers the train lesson's scene "AR_25" (exhibit 25) with the engine. The content registry calls it
// once at start-up.
void RegisterTrainLesson();

// Names the scene data uses, shared with the lesson's tests.
namespace train_lesson {
inline constexpr const char* kSceneName = "AR_25";
// Marker group of the 3D train (index 0), which the model's UI handle follows and turns.
inline constexpr int kMarkerGroup = 25;
// Hot spots around the train in step 2.
inline constexpr int kSpots = 3;
// Seconds of the train's entrance before step 2 shows.
inline constexpr double kEnterSeconds = 1.2;
}  // namespace train_lesson
