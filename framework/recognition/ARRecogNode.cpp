/*
 * Turns a recognised picture into a RecognizeArSignal carrying its exhibit id and page scene.
 */
#include "framework/recognition/ARRecogNode.h"

#include "framework/core/AppSignals.h"

void ARRecogNode::FoundAR() { engine::Signals::Get<RecognizeArSignal>().Dispatch(arId, arScene); }

void RecognizeAR::FoundAR() { engine::Signals::Get<RecognizeArSignal>().Dispatch(arId, arScene); }
