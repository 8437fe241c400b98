#pragma once

// Brings the application back to how a process starts, with the headless
// renderer installed: the first responder resigns (while its screen still
// lives), then the modals, key window and delegate go, the idle timer is
// allowed again and the image cache is emptied.
void resetApplication();
