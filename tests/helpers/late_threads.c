// Loaded into the program by a start-up test (LD_PRELOAD): every new thread
// is held back for a while before it starts its work, as a thread may be on
// a starved machine. Work handed to a worker then begins late for certain,
// after a start that ends at once has left main.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdlib.h>
#include <unistd.h>

typedef void* (*ThreadWork)(void*);
struct LateStart {
  ThreadWork work;
  void* argument;
};

static void* startLate(void* given) {
  struct LateStart start = *(struct LateStart*)given;
  free(given);
  usleep(300 * 1000);
  return start.work(start.argument);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, ThreadWork work, void* argument) {
  typedef int (*Create)(pthread_t*, const pthread_attr_t*, ThreadWork, void*);
  static Create create;
  if (!create) create = (Create)dlsym(RTLD_NEXT, "pthread_create");
  struct LateStart* start = malloc(sizeof *start);
  if (!start) return create(thread, attributes, work, argument);
  start->work = work;
  start->argument = argument;
  const int made = create(thread, attributes, startLate, start);
  if (made != 0) free(start);
  return made;
}
