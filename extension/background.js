// Pelorin's companion extension. It tells Pelorin, through the native host
// "app.pelorin.bridge", which tab is active, and veils, unveils, sends back and opens tabs when
// Pelorin asks. Messages are the JSON objects of Pelorin's bridge protocol.
'use strict';

const HOST = 'app.pelorin.bridge';
const RETRY_FIRST_MS = 1000;
const RETRY_LAST_MS = 60000;
const STEADY_MS = 10000; // a port that lived this long was a good one: retry soon again

let port = null;
let portOpenedAt = 0;
let retryMs = RETRY_FIRST_MS;
let retryTimer = null;
let lastReport = ''; // the last "tab" message sent on this port, as JSON

// Veiled tabs by tab id: { site, text, color }. A veil is put back after the page reloads or
// moves within the same site, and forgotten once the tab shows another site.
const veils = new Map();

// --- The link to Pelorin ---

function connect() {
    retryTimer = null;
    if (port) {
        return;
    }
    try {
        port = chrome.runtime.connectNative(HOST);
    } catch (error) {
        port = null;
        scheduleRetry();
        return;
    }
    portOpenedAt = Date.now();
    lastReport = '';
    port.onMessage.addListener(onPelorinMessage);
    port.onDisconnect.addListener(() => {
        void chrome.runtime.lastError; // read, so that it isn't reported as unchecked
        port = null;
        if (Date.now() - portOpenedAt >= STEADY_MS) {
            retryMs = RETRY_FIRST_MS;
        }
        scheduleRetry();
    });
    reportActiveTab();
}

function scheduleRetry() {
    if (retryTimer !== null) {
        return;
    }
    retryTimer = setTimeout(connect, retryMs);
    retryMs = Math.min(retryMs * 2, RETRY_LAST_MS);
}

function post(message) {
    if (!port) {
        return;
    }
    try {
        port.postMessage(message);
    } catch (error) {
        // The port closed under us; onDisconnect reconnects.
    }
}

function onPelorinMessage(message) {
    if (!message || typeof message !== 'object') {
        return;
    }
    switch (message.type) {
    case 'veil':
        if (Number.isInteger(message.tabId) && typeof message.site === 'string') {
            // A page Pelorin can't tell a site of comes without a mode.
            const mode = String(message.mode ?? '');
            veil(message.tabId, {
                site: message.site,
                text: mode ? `This site belongs to \u201c${mode}\u201d.`
                           : 'Pelorin can\u2019t tell which site this page is on.',
                color: message.color,
            });
        }
        break;
    case 'unveil':
        if (Number.isInteger(message.tabId)) {
            unveil(message.tabId);
        }
        break;
    case 'back':
        if (Number.isInteger(message.tabId)) {
            back(message);
        }
        break;
    case 'open':
        if (Array.isArray(message.urls)) {
            open(message.urls);
        }
        break;
    }
}

// --- Tab reports ---

async function reportActiveTab() {
    if (!port) {
        return;
    }
    let tabs;
    try {
        tabs = await chrome.tabs.query({ active: true, lastFocusedWindow: true });
    } catch (error) {
        return;
    }
    const tab = tabs[0];
    if (!tab || tab.id === undefined || tab.id === chrome.tabs.TAB_ID_NONE) {
        return;
    }
    const message = { type: 'tab', tabId: tab.id };
    if (tab.url) {
        message.url = tab.url;
    }
    if (tab.title) {
        message.title = tab.title;
    }
    const text = JSON.stringify(message);
    if (text === lastReport) {
        return;
    }
    lastReport = text;
    post(message);
}

// The site of a URL as Pelorin names it: the host of an http or https address, lower-cased,
// without trailing dots and without one leading "www.".
function siteOf(url) {
    let parsed;
    try {
        parsed = new URL(url);
    } catch (error) {
        return null;
    }
    if (parsed.protocol !== 'http:' && parsed.protocol !== 'https:') {
        return null;
    }
    let host = parsed.hostname.toLowerCase().replace(/\.+$/, '');
    if (host.startsWith('www.')) {
        host = host.slice(4);
    }
    return host;
}

// --- Veils ---

function safeColor(color) {
    return typeof color === 'string' && /^#[0-9a-fA-F]{6}$/.test(color) ? color : '#808080';
}

async function veil(tabId, request) {
    const shown = { site: request.site, text: request.text, color: safeColor(request.color) };
    veils.set(tabId, shown);
    await inject(tabId, showVeil, [shown]);
}

async function unveil(tabId) {
    veils.delete(tabId);
    await inject(tabId, removeVeil, []);
}

async function back(message) {
    try {
        await chrome.tabs.goBack(message.tabId);
        return;
    } catch (error) {
        // No page to go back to: the tab stays covered, now in the colour of the mode the user
        // stays in.
    }
    veil(message.tabId, {
        site: typeof message.site === 'string' ? message.site : '',
        text: `You\u2019re staying in \u201c${String(message.mode ?? '')}\u201d.`,
        color: message.color,
    });
}

// `immediately`: into the page that is loading, before its own content arrives.
async function inject(tabId, func, args, immediately = false) {
    try {
        await chrome.scripting.executeScript({
            target: { tabId }, func, args, injectImmediately: immediately,
        });
    } catch (error) {
        // The tab is gone or shows a page that extensions can't reach.
    }
}

// Runs in the page. Covers it with a panel in the mode's colour that names the site; the
// panel lives in a shadow root so that the page's styles don't reach it. In a page that has just
// begun to load it waits for the document's root element.
function showVeil(shown) {
    if (!document.documentElement) {
        new MutationObserver((changes, observer) => {
            if (document.documentElement) {
                observer.disconnect();
                showVeil(shown);
            }
        }).observe(document, { childList: true });
        return;
    }
    const id = 'pelorin-veil';
    let host = document.getElementById(id);
    if (!host) {
        host = document.createElement('div');
        host.id = id;
        host.attachShadow({ mode: 'open' });
        document.documentElement.appendChild(host);
    }
    host.style.cssText = 'all: initial; position: fixed; inset: 0; z-index: 2147483647;';

    const rgb = parseInt(shown.color.slice(1), 16);
    const luminance = (0.299 * (rgb >> 16) + 0.587 * ((rgb >> 8) & 255) + 0.114 * (rgb & 255)) / 255;
    const ink = luminance > 0.6 ? '#1d1d1f' : '#ffffff';

    const style = document.createElement('style');
    style.textContent = `
        .veil { position: absolute; inset: 0; display: flex; flex-direction: column;
                align-items: center; justify-content: center; gap: 12px; padding: 32px;
                font: 16px system-ui, sans-serif; text-align: center; }
        h1 { margin: 0; font-size: 28px; font-weight: 600; overflow-wrap: anywhere; }
        p { margin: 0; opacity: 0.85; }
        button { margin-top: 12px; padding: 8px 18px; border-radius: 8px; font: inherit;
                 border: 1px solid currentColor; background: transparent; color: inherit;
                 cursor: pointer; }`;
    const panel = document.createElement('div');
    panel.className = 'veil';
    panel.style.backgroundColor = shown.color;
    panel.style.color = ink;
    const site = document.createElement('h1');
    site.textContent = shown.site;
    const line = document.createElement('p');
    line.textContent = shown.text;
    const button = document.createElement('button');
    button.textContent = 'Ask Pelorin\u2026';
    button.addEventListener('click', () => {
        chrome.runtime.sendMessage({ type: 'ask' }).catch(() => {});
    });
    panel.append(site, line, button);
    host.shadowRoot.replaceChildren(style, panel);
}

// Runs in the page.
function removeVeil() {
    document.getElementById('pelorin-veil')?.remove();
}

// --- Opening pages ---

function open(urls) {
    for (const url of urls) {
        if (typeof url !== 'string') {
            continue;
        }
        let parsed;
        try {
            parsed = new URL(url);
        } catch (error) {
            continue;
        }
        if (parsed.protocol === 'http:' || parsed.protocol === 'https:') {
            chrome.tabs.create({ url: parsed.href }).catch(() => {});
        }
    }
}

// --- Browser events ---

chrome.tabs.onActivated.addListener(() => reportActiveTab());
chrome.windows.onFocusChanged.addListener(() => reportActiveTab());
// A veiled tab that loads a page of the same site is covered again as soon as the new page
// exists, before any of it shows; once it has loaded the veil is put back once more, in case the
// page replaced its document meanwhile.
function coverAgain(tabId, url, immediately) {
    const shown = veils.get(tabId);
    if (!shown) {
        return;
    }
    // A page of no known site stays covered until Pelorin, told of the new page, says otherwise.
    if (shown.site === '' || siteOf(url) === shown.site) {
        inject(tabId, showVeil, [shown], immediately);
    } else {
        veils.delete(tabId);
    }
}

chrome.webNavigation.onCommitted.addListener((details) => {
    if (details.frameId === 0) {
        coverAgain(details.tabId, details.url, true);
    }
});
chrome.tabs.onUpdated.addListener((tabId, change, tab) => {
    if (change.status === 'complete') {
        coverAgain(tabId, tab.url, false);
    }
    if (tab.active && (change.url !== undefined || change.title !== undefined
                       || change.status === 'complete')) {
        reportActiveTab();
    }
});
chrome.tabs.onRemoved.addListener((tabId) => veils.delete(tabId));

// A veil's button asks Pelorin to show its gate for the tab.
chrome.runtime.onMessage.addListener((message, sender) => {
    const tabId = sender.tab?.id;
    if (message?.type === 'ask' && sender.id === chrome.runtime.id && veils.has(tabId)) {
        post({ type: 'ask', tabId });
    }
});

chrome.runtime.onStartup.addListener(connect);
chrome.runtime.onInstalled.addListener(connect);
connect();
