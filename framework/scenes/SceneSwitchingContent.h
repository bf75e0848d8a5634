#pragma once
// Registers the scene "Loading" (a progress bar and a percent label driven by LoadingScene) with the engine.
// The content registry calls it once at start-up, with the other content folders' registrations.
void RegisterSceneSwitchingContent();
