// The test page's side: collects the output and the exit status for testOutput() and
// testStatus(). A file of its own, since the served policy allows no inline script.
var lines = [];
var status = null;
var show = (t) => { lines.push(t); document.getElementById('out').textContent += t + '\n'; };
window.testOutput = () => lines.slice();
window.testStatus = () => status;
var Module = { print: show, printErr: show, onExit: (code) => { status = code; },
               onAbort: (what) => { show('aborted: ' + what); status = -1; } };
