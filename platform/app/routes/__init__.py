"""One router module per area; the server includes each module's `router` under /api."""
