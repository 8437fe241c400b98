createTilewise({}).then(function () {
  document.documentElement.setAttribute('data-ready', '1');
});
