#pragma once
// The pool for the program's long work: copying, deleting and digesting
// files, packing archives, reading replies, workbooks and previews, asking
// the printer queues. Qt's raster painting splits fills and image
// conversions into parts that run on QThreadPool::globalInstance() and waits
// for them on the UI thread, so work queued there holds the window's next
// frame for as long as it runs. Long work goes here instead:
//   QtConcurrent::run(workPool(), f, args...)
class QThreadPool;

// Made on first use with a few threads; when the application object goes,
// its work is waited for while the application still exists (the work may
// use its fonts and images).
QThreadPool* workPool();
