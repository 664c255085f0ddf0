from fastapi import APIRouter
router = APIRouter()
@router.get("/auth/config")
def config():
    return {"required": False, "setup": False, "local_setup": True, "signup": False, "methods": ["password"], "verify_email": False, "mail": False, "organisation": False, "simulator": False}
