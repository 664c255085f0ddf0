// A module worker: it answers to show that a ".mjs" file loads as a script.
self.onmessage = (event) => self.postMessage(`worker:${event.data}`);
