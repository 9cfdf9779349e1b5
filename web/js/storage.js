// The page's localStorage for the settings store: items by name prefix, and single writes that
// say whether they were stored. A browser that refuses storage answers null or false.
var GelarionWeb = GelarionWeb || {};

GelarionWeb.storage = {
  // Names and values, each followed by a NUL; null when the storage cannot be read.
  items(prefix) {
    try {
      const ls = window.localStorage;
      let out = '';
      for (let i = 0; i < ls.length; ++i) {
        const name = ls.key(i);
        if (name === null || !name.startsWith(prefix)) continue;
        const value = ls.getItem(name);
        if (value === null || name.includes('\0') || value.includes('\0')) continue;
        out += name + '\0' + value + '\0';
      }
      return out;
    } catch (e) {
      return null;
    }
  },
  setItem(name, value) {
    try {
      window.localStorage.setItem(name, value);
      return true;
    } catch (e) {
      return false;
    }
  },
};
