// The map page: draws what the program's map view tells it (commands over
// the channel object "mapBridge") and tells it the customer's pans and zooms.
(function () {
  'use strict';
  var map = L.map('map', { zoomControl: false, zoomSnap: 0, attributionControl: false });
  var tiles = null, bridge = null, quiet = 0, applied = 0, watching = false;
  var markers = {}, user = null, circle = null;

  function pinIcon(color) {
    var fill = { red: '#e53935', green: '#43a047', purple: '#8e24aa' }[color] || '#e53935';
    var svg = '<svg xmlns="http://www.w3.org/2000/svg" width="22" height="32" viewBox="0 0 22 32">' +
      '<line x1="11" y1="12" x2="11" y2="31" stroke="#777" stroke-width="2"/>' +
      '<circle cx="11" cy="10" r="8" fill="' + fill + '" stroke="rgba(0,0,0,0.35)" stroke-width="1"/>' +
      '<circle cx="8.5" cy="7.5" r="2.5" fill="rgba(255,255,255,0.7)"/></svg>';
    return L.divIcon({ className: 'pin', html: svg, iconSize: [22, 32], iconAnchor: [11, 31], popupAnchor: [0, -28] });
  }

  function quietly(fn) { quiet++; try { fn(); } finally { quiet--; } }

  function setView(c) {
    quietly(function () { map.setView(c.center, c.zoom, { animate: false }); });
  }

  function marker(c) {
    var old = markers[c.id];
    if (old) map.removeLayer(old);
    var options = { draggable: !!c.draggable, title: c.title || '' };
    if (c.kind === 'pin') options.icon = pinIcon(c.color);
    else if (c.kind === 'image') options.icon = L.icon({ iconUrl: c.image, iconSize: [24, 24], iconAnchor: [12, 12] });
    var m = L.marker(c.at, options).addTo(map);
    if (c.callout) {
      var html = document.createElement('span');
      var t = document.createElement('span');
      t.className = 'callout-title';
      t.textContent = c.title || '';
      html.appendChild(t);
      if (c.detail) {
        var d = document.createElement('span');
        d.className = 'callout-detail';
        d.textContent = 'i';
        html.appendChild(d);
      }
      m.bindPopup(html, { closeButton: false });
    }
    m.on('click', function () { if (bridge) bridge.markerTapped(c.id); });
    m.on('dragend', function () {
      var p = m.getLatLng();
      if (bridge) bridge.markerDragged(c.id, p.lat, p.lng);
    });
    markers[c.id] = m;
  }

  function showUser(c) {
    if (user) { map.removeLayer(user); user = null; }
    if (circle) { map.removeLayer(circle); circle = null; }
    if (!c.shown) return;
    if (c.circle) {
      circle = L.circle(c.at, { radius: c.accuracy, weight: c.circle.weight, color: c.circle.stroke, opacity: 1,
                                fillColor: c.circle.fill, fillOpacity: 1, interactive: false }).addTo(map);
    }
    var icon = c.image ? L.icon({ iconUrl: c.image, iconSize: [24, 24], iconAnchor: [12, 12] }) : undefined;
    user = icon ? L.marker(c.at, { icon: icon, interactive: false }) : L.circleMarker(c.at, { radius: 7, color: '#fff', weight: 2, fillColor: '#1a73e8', fillOpacity: 1 });
    user.addTo(map);
  }

  // Whether the page is still drawing: tiles loading or fading in, a popup
  // fading in, the map moving.
  function drawing() {
    if (tiles && tiles.isLoading()) return true;
    if (map._animatingZoom || (map._panAnim && map._panAnim._inProgress)) return true;
    var fading = document.querySelectorAll('.leaflet-tile, .leaflet-popup');
    for (var i = 0; i < fading.length; i++)
      if (parseFloat(getComputedStyle(fading[i]).opacity) < 1) return true;
    return false;
  }

  // Tells the bridge how many commands the page has drawn, once six frames
  // in a row find nothing left to draw (the last change's frame is then on
  // the display too).
  function reportDrawn() {
    if (watching) return;
    watching = true;
    var still = 0;
    function check() {
      still = drawing() ? 0 : still + 1;
      if (still < 6) { requestAnimationFrame(check); return; }
      watching = false;
      bridge.pageDrawn(applied);
    }
    requestAnimationFrame(check);
  }

  function apply(json) {
    var c = JSON.parse(json);
    applied++;
    reportDrawn();
    switch (c.cmd) {
      case 'reset':
        map.setMinZoom(c.minZoom); map.setMaxZoom(c.maxZoom);
        if (tiles) map.removeLayer(tiles);
        tiles = L.tileLayer(c.tiles, { tileSize: 256, maxZoom: c.maxZoom }).addTo(map);
        Object.keys(markers).forEach(function (id) { map.removeLayer(markers[id]); });
        markers = {};
        setView(c);
        c.markers.forEach(marker);
        break;
      case 'view': setView(c); break;
      case 'marker': marker(c); break;
      case 'remove':
        if (markers[c.id]) { map.removeLayer(markers[c.id]); delete markers[c.id]; }
        break;
      case 'open': if (markers[c.id]) markers[c.id].openPopup(); break;
      case 'user': showUser(c); break;
    }
  }

  map.on('moveend', function () {
    if (quiet || !bridge) return;
    var c = map.getCenter();
    bridge.regionMoved(c.lat, c.lng, map.getZoom());
  });

  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.mapBridge;
    bridge.command.connect(apply);
    bridge.pageReady();
  });
})();
