// The platform log (foundation::log): each line reaches the console whole,
// through the runtime's own error printer, as a write to stderr would.
mergeInto(LibraryManager.library, {
  tw_log_line: function (text, length) { err(UTF8ToString(text, length)); }
});
