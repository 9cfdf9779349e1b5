// Reads a property list's top dictionary with the browser's XML parser and answers in the bridge
// format of engine/particles/PlistBridge.h (NUL-separated records), as the native reader would: the
// parser loads nothing from elsewhere, and entities declared in the file are never expanded.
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

  // The browser would expand entities the file declares. The native reader leaves a reference
  // to one in place, which makes the value holding it more than plain text. So the declarations
  // go, and each such reference becomes an element, which the walk below treats the same way.
  function withoutDeclaredEntities(xml) {
    const m = xml.match(/<!DOCTYPE[^[>]*(\[[\s\S]*?\])?\s*>/);
    if (!m || !m[1] || !m[1].includes('<!ENTITY')) return xml;
    const rest = xml.slice(0, m.index) + xml.slice(m.index + m[0].length);
    return rest.replace(/&(?!(?:amp|lt|gt|quot|apos|#[0-9]+|#x[0-9a-fA-F]+);)[A-Za-z_:][\w.:-]*;/g,
                        '<gelarion-entity-reference/>');
  }

  function read(xml) {
    const out = [];
    const done = (status) => { out.push(status); return out.join('\0') + '\0'; };
    let doc;
    try {
      doc = new DOMParser().parseFromString(withoutDeclaredEntities(xml), 'application/xml');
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
