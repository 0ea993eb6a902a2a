// The program's loop in a browser. A page must give the browser control back between turns,
// or nothing is drawn and no event comes: so the loop that TApplication::Run runs on the
// desktop is driven from outside, one turn at a time (TApplication::ProcessMessages), each
// turn set for when the next frame or tick is due, as exactly as a page can wait.
#pragma once

#include <functional>
#include <memory>

#include "platform/desktop/Application.h"

// Takes the program's objects over and starts the loop; returns at once, while the browser
// runs it. When the form has closed, the objects are destroyed, the form first and the
// system last, and the page is told (the function snezhkiEnded of Emscripten's Module, where
// the page has one).
//
// SaveAgain is what the program does when the page, about to keep the data folder in the
// browser's storage, has read the stored files into it again under the lock its tabs share
// (platform/services/web/DataFolder.js): its last save once more, on what is stored now. It runs
// between turns, guarded as a handler while the form is open, and also after it has closed
// (a store still under way for the last turn's save), then unguarded and silent: it must not
// need the form.
void RunInBrowser(std::unique_ptr<ISystem> System, std::unique_ptr<TApplication> Application,
                  std::unique_ptr<IMainForm> Form, std::function<void()> SaveAgain);
