#pragma once
// Whether a developer-log line goes anywhere: to the console of a debug
// build, or to a sink a test installed. Callers whose line is costly to
// build ask first.
bool llogListening();
