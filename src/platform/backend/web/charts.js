// Charts of the DOM backend as SVG: C++ (ui::ChartView) works out every
// point, the line of zero, the labels and the marker; this draws them.
mergeInto(LibraryManager.library, {
  $TWCharts: {
    ns: 'http://www.w3.org/2000/svg',

    build: function (el) {
      el.twSvg = document.createElementNS(TWCharts.ns, 'svg');
      el.twSvg.setAttribute('role', 'img');
      el.appendChild(el.twSvg);
    },

    node: function (svg, tag, attrs) {
      var n = document.createElementNS(TWCharts.ns, tag);
      for (var k in attrs) n.setAttribute(k, attrs[k]);
      svg.appendChild(n);
      return n;
    },

    draw: function (el, op) {
      var svg = el.twSvg;
      while (svg.firstChild) svg.removeChild(svg.firstChild);
      svg.setAttribute('width', op.sz[0]);
      svg.setAttribute('height', op.sz[1]);
      svg.setAttribute('viewBox', '0 0 ' + op.sz[0] + ' ' + op.sz[1]);
      svg.setAttribute('aria-label', op.alt);
      var a = op.ar;
      TWCharts.node(svg, 'rect', { x: a[0], y: a[1], width: a[2], height: a[3], fill: 'none', stroke: '#cccccc',
        'class': 'frame' });
      TWCharts.node(svg, 'line', { x1: a[0], x2: a[0] + a[2], y1: op.zy, y2: op.zy, stroke: '#888888',
        'stroke-dasharray': '4 3', 'class': 'zero' });
      op.ln.forEach(function (line) {
        var pts = [];
        for (var i = 0; i + 1 < line.p.length; i += 2) pts.push(line.p[i] + ',' + line.p[i + 1]);
        // As a style, since a colour may come as light-dark(), which an
        // attribute does not take everywhere.
        TWCharts.node(svg, 'polyline', { points: pts.join(' '), fill: 'none', 'stroke-width': 2.5,
          'stroke-linejoin': 'round', 'class': 'series' }).style.stroke = line.c;
      });
      if (op.mk) TWCharts.node(svg, 'circle', { cx: op.mk[0], cy: op.mk[1], r: 5, fill: '#ffffff', stroke: '#000000',
        'stroke-width': 2, 'class': 'leader' });
      var anchors = { left: 'start', center: 'middle', right: 'end' };
      op.tx.forEach(function (t) {
        var n = TWCharts.node(svg, 'text', { x: t.x, y: t.y, 'font-size': 13,
          'text-anchor': anchors[t.al] || 'start', 'dominant-baseline': 'middle' });
        n.style.fill = t.c;
        n.textContent = t.t;
      });
    }
  }
});
