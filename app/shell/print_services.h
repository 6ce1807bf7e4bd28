#pragma once
// The print panel behind the editor's Print command and the label exports
// behind Save As, installed into the editor's services for as long as their
// owner (the application view) lives.
#include "app/pages/print/printer_models.h"

class KestoManager;
class QObject;

// `query` lists the print server's queues; the system's when not given.
void installPrintServices(KestoManager& kesto, QObject* owner, print::PrinterList::Query query = {});
