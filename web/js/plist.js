// Reads a property list's top dictionary with the browser's XML parser and answers in the bridge
// format of engine/web/PlistBridge.h (NUL-separated records). The parser loads nothing from
// elsewhere; a file declaring entities is refused outright, since the browser would expand them
// into the values.
var GelarionWeb = GelarionWeb || {};

GelarionWeb.plist = (function () {
  const kElement = 1, kText = 3, kCdata = 4, kComment = 8;
  const kParserErrorNs = 'http://www.w3.org/1999/xhtml';

  const isElement = (n, tag) => n !== null && n.nodeType === kElement && n.localName === tag;

  function nextElement(n) {
    while (n !== null && n.nodeType !== kElement) n = n.nextSibling;
    return n;
  }

  // The plain text of an element, or null when it holds anything but text and comments.
  function elementText(el) {
    let text = '';
    for (let c = el.firstChild; c !== null; c = c.nextSibling) {
      if (c.nodeType === kText || c.nodeType === kCdata) text += c.data;
      else if (c.nodeType !== kComment) return null;
    }
    return text;
  }

  function read(xml) {
    const out = [];
    const done = (status) => { out.push(status); return out.join('\0') + '\0'; };
    if (xml.includes('<!ENTITY')) return done('P');
    let doc;
    try {
      doc = new DOMParser().parseFromString(xml, 'application/xml');
    } catch (e) {
      return done('X');
    }
    if (doc.getElementsByTagNameNS(kParserErrorNs, 'parsererror').length > 0) return done('X');
    const root = doc.documentElement;
    const dict = isElement(root, 'plist') ? nextElement(root.firstChild) : null;
    if (!isElement(dict, 'dict')) return done('P');
    for (let key = nextElement(dict.firstChild); key !== null;) {
      const value = nextElement(key.nextSibling);
      const name = isElement(key, 'key') && value !== null ? elementText(key) : null;
      if (name === null) return done('P');
      const text = elementText(value);
      out.push('E', name, value.localName, text === null ? 'N' : 'T' + text);
      key = nextElement(value.nextSibling);
    }
    return done('K');
  }

  return { read };
})();
